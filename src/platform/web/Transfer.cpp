/*
 * Carries out one HTTP request with a libcurl easy handle. configure() turns the request into
 * handle options, libcurl then calls onHeader, onBody and onProgress with the Transfer as their
 * user pointer, and finish() turns the result code into a response code or an error text.
 * performBlocking() runs these steps in order on the calling thread. The callbacks cannot throw a
 * reason through libcurl, so they leave flags that finish() reads. cancel() and the destructor
 * take an unfinished transfer out of its driver.
 */
#include "platform/web/Transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/Application.h"
#include "platform/web/CurlLibrary.h"
#include "platform/web/HttpStatus.h"
#include "platform/web/TransferDriver.h"

namespace web {

void Transfer::ensureCurlReady() { CurlLibrary::get(); }

bool WebTimeouts::isUsableTotal(double seconds) { return std::isfinite(seconds) && seconds > 0; }

namespace {

// libcurl counts its limits in milliseconds in a long; longer limits are as good as none.
constexpr double kLongestLimitSeconds = 30.0 * 24 * 3600;

// Capped before the cast, so a huge or infinite limit becomes 2,592,000,000 ms. The floor of 1
// matters because libcurl reads 0 as "no limit set": 0.0004 s would otherwise truncate to 0.
long millisecondsOf(double seconds) {
    return std::max(1L, static_cast<long>(std::min(seconds, kLongestLimitSeconds) * 1000));
}

const CurlLibrary& curl() { return CurlLibrary::get(); }

CURL* newEasy() {
    CURL* easy = curl().easyInit();
    if (!easy) throw std::runtime_error("libcurl cannot make a transfer");
    return easy;
}

// The casts to unsigned char are required: std::tolower is undefined for negative char values.
bool iequalsPrefix(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

// Both deleters are libcurl's own functions from the loaded library, so making a Transfer already
// loads libcurl and can throw.
Transfer::Transfer(Request request)
    : request_(std::move(request)), easy_(newEasy(), curl().easyCleanup), headerList_(nullptr, curl().slistFreeAll) {}

// The driver is held weakly, so a transfer may outlive it; a finished one is not removed again.
Transfer::~Transfer() {
    if (auto driver = driver_.lock(); driver && !done_) driver->remove(*this);
}

// ---- setting up the handle ----

void Transfer::configure() {
    CURL* h = easy_.get();
    // libcurl writes its message into this buffer, so it must have the full size beforehand and
    // stay in place until the transfer ends. The zero fill lets finish() tell that no message was
    // written.
    errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    curl().easySetopt(h, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl().easySetopt(h, CURLOPT_URL, request_.url.c_str());
    // Only the web is spoken, also where a redirect points: a server must not make us read files.
    curl().easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easySetopt(h, CURLOPT_MAXREDIRS, 10L);
    curl().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which is unsuitable in a process with
    // several threads.
    curl().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl().easySetopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl().easySetopt(h, CURLOPT_WRITEDATA, this);
    curl().easySetopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl().easySetopt(h, CURLOPT_HEADERDATA, this);
    // libcurl asks about once a second, also while no byte moves: the soonest a blocking transfer
    // can hear that the application must end.
    curl().easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    curl().easySetopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl().easySetopt(h, CURLOPT_XFERINFODATA, this);

    const std::string& method = request_.method;
    if (method == "GET" && !request_.hasBody) {
        curl().easySetopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl().easySetopt(h, CURLOPT_NOBODY, 1L);
    } else {
        // POSTFIELDS sends the body as it is; CUSTOMREQUEST names any other method.
        curl().easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        // libcurl does not copy the body, so request_ must keep it unchanged until the transfer
        // ends. The size set before it lets a body contain zero bytes.
        curl().easySetopt(h, CURLOPT_POSTFIELDS, request_.body.data());
        if (method != "POST") curl().easySetopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* list = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : request_.headers) {
        // slistAppend copies the string, so the temporary may go at once.
        list = curl().slistAppend(list, (name + ": " + value).c_str());
        hasContentType = hasContentType || iequalsPrefix(name, "content-type");
    }
    // Without these, libcurl waits for "100 Continue" on larger bodies and labels bodies as forms.
    list = curl().slistAppend(list, "Expect:");
    // A header name with nothing after the colon tells libcurl to leave that header out.
    if (!hasContentType) list = curl().slistAppend(list, "Content-Type:");
    // The handle only points at the list, so the member keeps it alive for the whole transfer.
    headerList_.reset(list);
    curl().easySetopt(h, CURLOPT_HTTPHEADER, headerList_.get());

    const WebTimeouts& limits = request_.timeouts;
    // Zero, negative, infinite or NaN totals fall back to the default of 300 seconds, so the limit
    // is never off.
    const double total =
        WebTimeouts::isUsableTotal(limits.totalSeconds) ? limits.totalSeconds : WebTimeouts::defaultTotalSeconds;
    curl().easySetopt(h, CURLOPT_TIMEOUT_MS, millisecondsOf(total));
    if (limits.connectSeconds > 0) {
        curl().easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, millisecondsOf(limits.connectSeconds));
    }
    if (limits.stallSeconds > 0) {
        curl().easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        const double stall = std::min(limits.stallSeconds, kLongestLimitSeconds);
        // Whole seconds only: 2.9 becomes 2, and 0.5 is raised to 1 because 0 would switch the
        // limit off.
        curl().easySetopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(stall)));
    }
}

// ---- receiving ----

std::size_t Transfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    // Reporting the full count as taken lets the transfer go on although the bytes are dropped.
    if (!t->request_.keepBody) return n;
    // Checked before appending, so the body never grows past 536,870,912 bytes; exactly that many
    // still pass.
    if (t->body_.size() + n > maxResponseBytes) {
        t->tooLarge_ = true;
        return 0;  // ends the transfer with a write error
    }
    t->body_.append(data, n);
    return n;
}

std::size_t Transfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new status line (after a redirect or "100 Continue") replaces the last one.
        t->statusReason_.clear();
        // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, which leaves "Not Found". A
        // line with no second space leaves the reason empty.
        const auto codeAt = line.find(' ');
        const auto reasonAt = codeAt == std::string_view::npos ? codeAt : line.find(' ', codeAt + 1);
        if (reasonAt != std::string_view::npos) {
            std::string_view reason = line.substr(reasonAt + 1);
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
            t->statusReason_ = reason;
        }
    }
    return n;
}

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the progress callback's declaration matches libcurl's");

int Transfer::onProgress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    auto* transfer = static_cast<Transfer*>(self);
    const engine::Application* application = transfer->request_.application;
    if (!application || !application->interrupted()) return 0;
    transfer->interrupted_ = true;
    return 1;  // ends the transfer as aborted
}

void Transfer::finish(int curlCode) {
    done_ = true;
    if (curlCode == CURLE_OK) {
        curl().easyGetinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &responseCode_);
        return;
    }
    // The flags come first because libcurl itself would only report a write error or an aborted
    // callback, which hides the real cause.
    if (interrupted_) {
        networkError_ = "transfer aborted: the application is stopping";
    } else if (tooLarge_) {
        networkError_ = "response larger than " + std::to_string(maxResponseBytes) + " bytes";
    } else if (!errorBuffer_.empty() && errorBuffer_[0] != '\0') {
        networkError_ = errorBuffer_.c_str();
    } else {
        networkError_ = curl().easyStrerror(static_cast<CURLcode>(curlCode));
    }
}

void Transfer::abort(const std::string& reason) {
    done_ = true;
    networkError_ = reason;
}

// A finished transfer keeps its outcome; otherwise the driver lets go of it before it is marked
// done.
void Transfer::cancel(const std::string& reason) {
    if (done_) return;
    if (auto driver = driver_.lock()) driver->remove(*this);
    abort(reason);
}

void Transfer::performBlocking() {
    configure();
    finish(curl().easyPerform(easy_.get()));
}

// A network error wins over the status. With neither, as for a 200 or a transfer still running,
// the text is empty.
std::string Transfer::errorText() const {
    if (!networkError_.empty()) return networkError_;
    if (responseCode_ >= 400) return HttpStatus::describe(responseCode_, statusReason_);
    return {};
}

} // namespace web
