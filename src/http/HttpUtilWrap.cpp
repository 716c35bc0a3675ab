#include "http/HttpUtilWrap.h"

#include "http/HttpUtil.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/RawBytes.h"

namespace http {

namespace {

// The request owns the script's function reference through the handler; dropping the handler
// after its one call releases it. A nil function makes no handler: the answer is dropped.
template <class AsLua>
HttpUtil::Callback handlerFor(lua::LuaFunction function, AsLua asLua) {
    if (!function.valid()) return nullptr;
    return [function = std::move(function), asLua](const std::string& answer) {
        // The check above ran when the request was made, this one when the answer is delivered, so
        // a reference that has become invalid in between is skipped instead of called.
        if (function.valid()) function.call(asLua(answer));
    };
}

HttpUtil::Callback textHandler(lua::LuaFunction function) {
    return handlerFor(std::move(function), [](const std::string& text) { return text; });
}

HttpUtil::Callback bytesHandler(lua::LuaFunction function) {
    return handlerFor(std::move(function), [](const std::string& bytes) { return lua::RawBytes{bytes}; });
}

} // namespace

void HttpUtilWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<HttpUtil>(binder, "HttpUtil", lua::base<engine::ScriptComponent>())
        .staticFunction("SendPost", [](engine::Engine& e, lua::NulFreeString url, std::string content) {
            return HttpUtil::SendPost(e, url, content);
        })
        .function("sendRequest",
                  [](HttpUtil& http, lua::NulFreeString url, std::string message, lua::LuaFunction callback) {
                      http.sendRequest(url, message, textHandler(std::move(callback)));
                  })
        .function("sendGet",
                  [](HttpUtil& http, lua::NulFreeString url, lua::LuaFunction callback) {
                      http.sendGet(url, bytesHandler(std::move(callback)));
                  })
        .staticProperty("Instance", &HttpUtil::GetInstance, &HttpUtil::SetInstance)
        .staticProperty("connectTimeout", &HttpUtil::connectTimeout, &HttpUtil::setConnectTimeout)
        .staticProperty("stallTimeout", &HttpUtil::stallTimeout, &HttpUtil::setStallTimeout)
        .staticProperty("timeout", &HttpUtil::timeout, &HttpUtil::setTimeout);
}

} // namespace http
