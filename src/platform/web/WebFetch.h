#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/Transfer.h"

namespace engine {
class Engine;
class Application;
}
namespace bundle {
class AssetBundle;
class BundleRegistry;
}

namespace web {

// A fetch of a whole URL, as engines call WWW: "file://" URLs and plain absolute paths (read on
// the next frame's pump), "http://" and "https://" (driven once per frame). A task waits for it
// with `co_await fetch;`.
//
// Errors: empty on success; the reason of a failed read or transfer; for an HTTP status of 400 or
// more the status text ("404 Not Found"), with the answer's body still in bytes(). An HTTP fetch
// gives up after its time-out (WebTimeouts::defaultTotalSeconds unless given), whatever the
// server does meanwhile.
class WebFetch : public std::enable_shared_from_this<WebFetch> {
public:
    static constexpr double defaultTimeout = WebTimeouts::defaultTotalSeconds;

    struct Key {
    private:
        friend class WebFetch;
        Key() = default;
    };

    // Begins the fetch on `engine`'s transfer driver. A time-out that is not above 0 and finite
    // raises std::invalid_argument.
    static std::shared_ptr<WebFetch> start(engine::Engine& engine, const std::string& url,
                                           double timeoutSeconds = defaultTimeout);
    // Reads the whole content at once, without waiting a frame; throws std::runtime_error with the
    // error text on failure. When `application` is given, its interruption ends the wait.
    static std::string readAll(const std::string& url, const engine::Application* application = nullptr);

    WebFetch(Key, std::string url, double timeoutSeconds);
    ~WebFetch();
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    const std::string& error() const { return error_; }
    // HTTP status of the answer; 0 for files and failed transfers.
    long responseCode() const { return responseCode_; }
    const std::string& bytes() const { return bytes_; }
    // The bytes as UTF-8 text, without a leading byte-order mark.
    std::string_view text() const;
    // The fetched bytes opened as a bundle, once (later calls give the same bundle); nullptr when
    // the fetch is not done, failed, or the bytes are no bundle.
    std::shared_ptr<bundle::AssetBundle> assetBundle();

    // Stops a running transfer and lets go of the bytes (a bundle already opened stays).
    void dispose();

private:
    void begin(engine::Engine& engine);
    void completeFromFile(const std::string& path);
    void completeFromTransfer();
    void fail(std::string error);
    void logFailure() const;

    std::string url_;
    double timeoutSeconds_;
    std::unique_ptr<Transfer> transfer_;
    std::string bytes_;
    std::string error_;
    long responseCode_ = 0;
    bool done_ = false;
    bool bundleTried_ = false;
    std::shared_ptr<bundle::AssetBundle> bundle_;
    // Where a fetched bundle is listed: the registry of the engine the fetch ran on.
    std::weak_ptr<bundle::BundleRegistry> registry_;
};

} // namespace web
