#pragma once
#include <functional>
#include <string>

#include "http/RequestLimits.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"

namespace engine {
class Engine;
}
namespace web {
class WebRequest;
}

namespace http {

// The scripts' HTTP client: a blocking JSON POST (SendPost) and a non-blocking JSON POST
// (sendRequest) and GET (sendGet) whose answers reach a callback on the main thread a few frames
// later. Network failures of the non-blocking forms are only logged ("http 请求错误:" + error).
//
// Every request gives up when it cannot connect within connectTimeout() seconds, when no byte
// moves for stallTimeout() seconds, or when it has not ended timeout() seconds after it began
// (however the server paces its bytes); that counts as a network error. HTTPS always verifies the
// server's certificate and host name.
class HttpUtil : public engine::ScriptComponent {
public:
    // The answer handler of one request: called at most once, on the main thread, then dropped
    // together with what it holds (for scripts, the Lua function reference).
    using Callback = std::function<void(const std::string& answer)>;

    static constexpr double defaultConnectTimeout = RequestLimits::defaultConnect;
    static constexpr double defaultStallTimeout = RequestLimits::defaultStall;
    static constexpr double defaultTimeout = RequestLimits::defaultTotal;

    // The engine's component made at start-up; scripts read it and may replace it. Empty once
    // destroyed.
    static HttpUtil* GetInstance(engine::Engine& engine);
    static void SetInstance(engine::Engine& engine, HttpUtil* instance);

    // Time limits in seconds for every request of the engine from now on, each request taking the
    // values of its start; 0 turns the connect or the stall limit off, while the total limit is
    // always on. They start at the defaults with each engine. A negative or non-finite value (for
    // the total also 0) raises std::invalid_argument.
    static double connectTimeout(engine::Engine& engine);
    static void setConnectTimeout(engine::Engine& engine, double seconds);
    static double stallTimeout(engine::Engine& engine);
    static void setStallTimeout(engine::Engine& engine, double seconds);
    static double timeout(engine::Engine& engine);
    static void setTimeout(engine::Engine& engine, double seconds);

    // POSTs content (UTF-8, content type "application/json") and waits, blocking the main thread
    // and with it the game, for the answer's text, within the engine's time limits. A network
    // error or an error status raises std::runtime_error with its text.
    static std::string SendPost(engine::Engine& engine, const std::string& url, const std::string& content);

    // POSTs message with "Content-Type: application/json;charset=utf-8"; the answer's text, of any
    // status, goes to callback (when set).
    void sendRequest(const std::string& url, const std::string& message, Callback callback);
    // GETs url; the answer's bytes, unchanged, go to callback (when set). An error status counts
    // as a failure here, as for any web fetch.
    void sendGet(const std::string& url, Callback callback);

    void onCreate() override;
    std::string typeName() const override { return "HttpUtil"; }

private:
    void applyTimeouts(web::WebRequest& request) const;
    engine::Task postTask(std::string url, std::string message, Callback callback);
    engine::Task getTask(std::string url, Callback callback);
};

} // namespace http
