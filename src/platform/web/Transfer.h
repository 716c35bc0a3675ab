#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;
struct curl_slist;

namespace engine {
class Application;
}

namespace web {

class TransferDriver;

// Time limits of one HTTP transfer. The connect and stall limits are off at 0; the total is
// always on, so that no peer can keep a transfer from ending, however it paces its bytes.
struct WebTimeouts {
    // What a transfer is given from its start to the answer's last byte unless its request says
    // otherwise: five minutes, enough for a large bundle on a slow line.
    static constexpr double defaultTotalSeconds = 300;

    double connectSeconds = 0;  // to open the connection
    double stallSeconds = 0;    // with no byte moving (libcurl's low-speed limit of 1 byte/s)
    double totalSeconds = defaultTotalSeconds;

    // Whether `seconds` can be a total limit: above 0 and finite.
    static bool isUsableTotal(double seconds);
};

// One HTTP transfer over a libcurl easy handle: the request to send and, once finished, the
// answer. Run either by a TransferDriver (non-blocking, once per frame) or at once (blocking).
//
// Only http and https are spoken, also after redirects, and https keeps certificate and host
// verification on. A transfer gives up at its total limit, and as soon as its request's
// application is interrupted (a signal asks it to end), with "transfer aborted: the application
// is stopping".
class Transfer {
public:
    // Answers above this size end the transfer with an error instead of filling memory.
    static constexpr std::size_t maxResponseBytes = 512u << 20;

    struct Request {
        std::string url;
        std::string method = "GET";
        std::string body;
        bool hasBody = false;
        bool keepBody = true;  // false: the answer's body is read and dropped
        std::vector<std::pair<std::string, std::string>> headers;
        WebTimeouts timeouts;
        // When set, the transfer ends as soon as this application is interrupted. A driver sets
        // its engine's application on the transfers it runs.
        const engine::Application* application = nullptr;
    };

    // Starts libcurl's process-wide set-up once; every handle needs it first.
    static void ensureCurlReady();

    explicit Transfer(Request request);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Runs the transfer to its end on this thread.
    void performBlocking();
    // Ends a transfer that has not finished, as a network error with this text.
    void cancel(const std::string& reason);

    bool isDone() const { return done_; }
    // No answer came: no connection, the name did not resolve, a time-out, TLS failure, abort.
    bool isNetworkError() const { return done_ && !networkError_.empty(); }
    const std::string& networkError() const { return networkError_; }
    long responseCode() const { return responseCode_; }
    const std::string& responseBody() const { return body_; }
    const std::string& statusReason() const { return statusReason_; }
    // The network error, or the status text for a status of 400 or more, or empty.
    std::string errorText() const;

    const Request& request() const { return request_; }

private:
    friend class TransferDriver;

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
    void configure();
    // Records the outcome of the transfer that libcurl reported with this code.
    void finish(int curlCode);
    void abort(const std::string& reason);

    Request request_;
    std::unique_ptr<CURL, void (*)(CURL*)> easy_;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList_;
    std::string errorBuffer_;
    std::string body_;
    std::string statusReason_;
    std::string networkError_;
    long responseCode_ = 0;
    bool done_ = false;
    bool tooLarge_ = false;
    bool interrupted_ = false;
    std::weak_ptr<TransferDriver> driver_;
    std::function<void()> onDone_;
};

} // namespace web
