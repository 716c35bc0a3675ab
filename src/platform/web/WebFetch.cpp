/*
 * Fetches the whole content of a URL, on the engine's pumps or in one blocking call. begin() sorts
 * the URL: HTTP goes to a Transfer on the TransferDriver, while file reads and refusals are queued
 * for the next pump. The completing methods then store the outcome and set done_, after which a
 * later failure can no longer replace it. readAll() takes the same kinds of URL but needs neither
 * driver nor fetch object.
 */
#include "platform/web/WebFetch.h"

#include <stdexcept>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/web/Transfer.h"
#include "platform/web/TransferDriver.h"
#include "platform/web/WebUrl.h"

namespace web {

namespace {

// Folders are refused before the read so that they get a reason of their own; other read errors
// are rethrown with the path in front.
std::string readLocalFile(const std::string& path) {
    if (engine::FileSystem::directoryExists(path))
        throw std::runtime_error("Couldn't open file " + path + ": it is a folder");
    try {
        return engine::FileSystem::readFile(path);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Couldn't open file ") + path + ": " + e.what());
    }
}

Transfer::Request getRequest(const std::string& url, double timeoutSeconds) {
    Transfer::Request request;
    request.url = url;
    request.timeouts.totalSeconds = timeoutSeconds;
    return request;
}

// The query goes first, since it may hold slashes itself: "/data/ui.pak?from=a/b" gives "ui.pak",
// not "b". A path that ends in a slash gives an empty name.
std::string lastComponent(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- starting ----

std::shared_ptr<WebFetch> WebFetch::start(engine::Engine& engine, const std::string& url, double timeoutSeconds) {
    if (!WebTimeouts::isUsableTotal(timeoutSeconds)) {
        throw std::invalid_argument("a fetch's time-out must be a positive number of seconds, not " +
                                    std::to_string(timeoutSeconds));
    }
    // begin() is a separate step because weak_from_this() yields nothing until a shared_ptr owns
    // the object, which is not yet so in the constructor.
    auto fetch = std::make_shared<WebFetch>(Key{}, url, timeoutSeconds);
    fetch->begin(engine);
    return fetch;
}

WebFetch::WebFetch(Key, std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

WebFetch::~WebFetch() = default;

void WebFetch::begin(engine::Engine& engine) {
    auto driver = TransferDriver::of(engine);
    registry_ = engine.services().share<bundle::BundleRegistry>();
    if (WebUrl::isHttp(url_)) {
        // Stored before add(), which runs the callback at once when the transfer cannot start; the
        // callback reads transfer_.
        transfer_ = std::make_unique<Transfer>(getRequest(url_, timeoutSeconds_));
        // The transfer dies with this fetch and leaves the driver then, so `this` stays valid.
        driver->add(*transfer_, [this] { completeFromTransfer(); });
        return;
    }
    // File reads and refusals complete on the next pump, like any fetch: never inside start().
    std::weak_ptr<WebFetch> weak = weak_from_this();
    if (auto path = WebUrl::localPath(url_)) {
        // Holds the fetch only weakly: if its owners let go before the pump, the file is never
        // read.
        driver->nextPump([weak, path = *path] {
            if (auto self = weak.lock()) self->completeFromFile(path);
        });
    } else {
        driver->nextPump([weak] {
            if (auto self = weak.lock())
                self->fail(self->url_.empty() ? "empty URL" : "unsupported URL: " + self->url_);
        });
    }
}

// ---- completing ----

void WebFetch::completeFromFile(const std::string& path) {
    // dispose() may have ended the fetch while this read was still queued.
    if (done_) return;
    try {
        bytes_ = readLocalFile(path);
        done_ = true;
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void WebFetch::completeFromTransfer() {
    // The body is taken even when there is an error, so a 404 leaves its page in bytes_ beside the
    // status text in error_.
    bytes_ = transfer_->responseBody();
    responseCode_ = transfer_->responseCode();
    error_ = transfer_->errorText();
    done_ = true;
    if (!error_.empty()) logFailure();
}

void WebFetch::fail(std::string error) {
    if (done_) return;
    error_ = std::move(error);
    done_ = true;
    logFailure();
}

// A failed fetch is a result for its caller, but it must never pass unnoticed.
void WebFetch::logFailure() const { engine::Log::warning("fetch of " + url_ + " failed: " + error_); }

std::string WebFetch::readAll(const std::string& url, const engine::Application* application) {
    if (auto path = WebUrl::localPath(url)) return readLocalFile(*path);
    if (!WebUrl::isHttp(url)) throw std::runtime_error(url.empty() ? "empty URL" : "unsupported URL: " + url);
    Transfer::Request request = getRequest(url, defaultTimeout);
    request.application = application;
    Transfer transfer(std::move(request));
    transfer.performBlocking();
    if (std::string error = transfer.errorText(); !error.empty()) throw std::runtime_error(error);
    return transfer.responseBody();
}

// ---- results ----

std::string_view WebFetch::text() const {
    std::string_view view(bytes_);
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    return view;
}

std::shared_ptr<bundle::AssetBundle> WebFetch::assetBundle() {
    if (!done_ || !error_.empty()) return nullptr;
    // Set before the attempt, so bytes that turn out to be no bundle are not parsed again at each
    // call.
    if (!bundleTried_) {
        bundleTried_ = true;
        bundle_ = bundle::AssetBundle::loadFromMemory(bytes_, nullptr, lastComponent(url_));
        if (auto registry = registry_.lock()) registry->add(bundle_);
    }
    return bundle_;
}

void WebFetch::dispose() {
    if (transfer_) transfer_->cancel("fetch disposed");
    transfer_.reset();
    // Only an unfinished fetch becomes a failure here; a finished one keeps its error and response
    // code and loses just its bytes.
    if (!done_) fail("fetch disposed");
    bytes_.clear();
    bytes_.shrink_to_fit();
}

} // namespace web
