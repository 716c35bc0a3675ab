#include "http/HttpUtil.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/EngineInstances.h"
#include "http/RequestLimits.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/web/WebFetch.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebUrl.h"

namespace http {

namespace {

double checkedSeconds(double seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument(std::string("HttpUtil.") + what + " must be 0 or more seconds");
    }
    return seconds;
}

void logFailure(const std::string& error) { engine::Log::info("http 请求错误:" + error); }

// The handler is moved out first, so that it is dropped after its one call even when it throws.
void answer(HttpUtil::Callback callback, const std::string& text) {
    HttpUtil::Callback once = std::move(callback);
    if (once) once(text);
}

std::string withoutByteOrderMark(std::string text) {
    if (std::string_view(text).starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

RequestLimits& limitsOf(engine::Engine& engine) { return RequestLimits::of(engine); }

} // namespace

// ---- the component and its settings ----

void HttpUtil::onCreate() { SetInstance(gameObject()->engine(), this); }

HttpUtil* HttpUtil::GetInstance(engine::Engine& engine) {
    return core::EngineInstances::of(engine).component<HttpUtil>();
}

void HttpUtil::SetInstance(engine::Engine& engine, HttpUtil* instance) {
    core::EngineInstances::of(engine).setComponent(typeid(HttpUtil), instance);
}

double HttpUtil::connectTimeout(engine::Engine& engine) { return limitsOf(engine).connect; }

void HttpUtil::setConnectTimeout(engine::Engine& engine, double seconds) {
    limitsOf(engine).connect = checkedSeconds(seconds, "connectTimeout");
}

double HttpUtil::stallTimeout(engine::Engine& engine) { return limitsOf(engine).stall; }

void HttpUtil::setStallTimeout(engine::Engine& engine, double seconds) {
    limitsOf(engine).stall = checkedSeconds(seconds, "stallTimeout");
}

double HttpUtil::timeout(engine::Engine& engine) { return limitsOf(engine).total; }

void HttpUtil::setTimeout(engine::Engine& engine, double seconds) {
    if (!web::WebTimeouts::isUsableTotal(seconds)) {
        throw std::invalid_argument("HttpUtil.timeout must be a positive number of seconds");
    }
    limitsOf(engine).total = seconds;
}

void HttpUtil::applyTimeouts(web::WebRequest& request) const {
    const RequestLimits& limits = limitsOf(gameObject()->engine());
    request.setConnectTimeout(limits.connect);
    request.setStallTimeout(limits.stall);
    request.setTimeout(limits.total);
}

// ---- blocking POST ----

std::string HttpUtil::SendPost(engine::Engine& engine, const std::string& url, const std::string& content) {
    // The body is sent as the bytes it is, so its content length is its UTF-8 byte count.
    const RequestLimits& limits = limitsOf(engine);
    return withoutByteOrderMark(
        web::WebRequest::postBlocking(url, "application/json", content, {limits.connect, limits.stall, limits.total},
                                     &engine.application()));
}

// ---- non-blocking requests ----

void HttpUtil::sendRequest(const std::string& url, const std::string& message, Callback callback) {
    startTask(postTask(url, message, std::move(callback)));
}

void HttpUtil::sendGet(const std::string& url, Callback callback) { startTask(getTask(url, std::move(callback))); }

engine::Task HttpUtil::postTask(std::string url, std::string message, Callback callback) {
    web::WebRequest request(std::move(url), "POST");
    request.setUploadBody(std::move(message));
    request.setRequestHeader("Content-Type", "application/json;charset=utf-8");
    request.setDownloadToMemory(true);
    applyTimeouts(request);
    request.send(gameObject()->engine());
    co_await request;
    if (request.isNetworkError()) {
        logFailure(request.error());
        co_return;
    }
    answer(std::move(callback), std::string(request.downloadText()));
}

engine::Task HttpUtil::getTask(std::string url, Callback callback) {
    // A file URL or an absolute path is read as a web fetch reads it; only HTTP has time-outs.
    if (!web::WebUrl::isHttp(url)) {
        auto fetch = web::WebFetch::start(gameObject()->engine(), url);
        co_await fetch;
        if (!fetch->error().empty()) {
            logFailure(fetch->error());
            co_return;
        }
        answer(std::move(callback), fetch->bytes());
        co_return;
    }
    web::WebRequest request(std::move(url), "GET");
    applyTimeouts(request);
    request.send(gameObject()->engine());
    co_await request;
    // As a web fetch does: a network error or an error status is an error.
    if (const std::string error = request.error(); !error.empty()) {
        logFailure(error);
        co_return;
    }
    answer(std::move(callback), request.downloadBytes());
}

} // namespace http
