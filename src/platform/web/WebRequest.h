#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/Transfer.h"

namespace engine {
class Engine;
class Application;
}

namespace web {

// An HTTP request object: method, URL, raw upload body, headers and a memory download buffer.
// send(engine) starts it on that engine's transfer driver; a task
// waits for it with `co_await request;` (or through a shared_ptr).
//
// A network error (no connection, the name did not resolve, a time-out) is kept apart from HTTP
// error statuses, whose body is still delivered.
class WebRequest {
public:
    explicit WebRequest(std::string url, std::string method = "GET");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return request_.url; }
    const std::string& method() const { return request_.method; }
    void setMethod(std::string method) { request_.method = std::move(method); }
    void setUploadBody(std::string bytes);
    void setRequestHeader(std::string name, std::string value);
    // Whether the answer's body is kept (on by default).
    void setDownloadToMemory(bool keep) { keepDownload_ = keep; }
    void setConnectTimeout(double seconds) { request_.timeouts.connectSeconds = seconds; }
    // Gives up when no byte moves for this long.
    void setStallTimeout(double seconds) { request_.timeouts.stallSeconds = seconds; }
    // Gives up this long after send(), whatever the server does (WebTimeouts::defaultTotalSeconds
    // unless set). A value not above 0 and finite raises std::invalid_argument.
    void setTimeout(double seconds);

    // Starts the request; a second call does nothing. Throws std::logic_error when no engine runs.
    void send(engine::Engine& engine);
    void abort();

    bool isDone() const;
    bool isNetworkError() const;
    bool isHttpError() const { return isDone() && !isNetworkError() && responseCode() >= 400; }
    long responseCode() const;
    // The network error's text, or the status text of an error status, or empty.
    std::string error() const;
    std::string_view downloadText() const;
    const std::string& downloadBytes() const;

    // What a blocking POST allows unless told otherwise: 30 s to connect, 60 s without a byte, and
    // the default total.
    static constexpr WebTimeouts blockingTimeouts{30, 60};

    // A blocking POST of `body` with this content type; returns the answer's text. Throws
    // std::runtime_error with the error text on a network error or an error status. When
    // `application` is given, its interruption ends the wait.
    static std::string postBlocking(const std::string& url, const std::string& contentType, const std::string& body,
                                    WebTimeouts timeouts = blockingTimeouts,
                                    const engine::Application* application = nullptr);

private:
    Transfer::Request request_;
    bool keepDownload_ = true;
    std::unique_ptr<Transfer> transfer_;
};

} // namespace web
