/*
 * Gathers an HTTP request in request_ until send() builds a Transfer from it and gives that to the
 * engine's TransferDriver. From then on state and results are read from the transfer; before it
 * exists the getters answer not done, 0 or empty. postBlocking() uses none of this state and runs
 * a local transfer to its end.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/web/TransferDriver.h"

namespace web {

namespace {
bool sameHeaderName(const std::string& a, const std::string& b) {
    // Header names match whatever their case. The size test keeps std::equal inside b, and the
    // casts matter because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// downloadBytes() returns a reference, so the empty answer before send() needs an object that
// outlives the call.
const std::string noBytes;
} // namespace

WebRequest::WebRequest(std::string url, std::string method) {
    request_.url = std::move(url);
    request_.method = std::move(method);
}

WebRequest::~WebRequest() = default;

void WebRequest::setUploadBody(std::string bytes) {
    request_.body = std::move(bytes);
    // Kept apart from the bytes so that an empty upload still counts as a body.
    request_.hasBody = true;
}

void WebRequest::setRequestHeader(std::string name, std::string value) {
    // Setting "accept" after "Accept" leaves one header, with the first spelling and the new
    // value.
    for (auto& header : request_.headers) {
        if (sameHeaderName(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    request_.headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::setTimeout(double seconds) {
    if (!WebTimeouts::isUsableTotal(seconds)) {
        throw std::invalid_argument("a request's time-out must be a positive number of seconds, not " +
                                    std::to_string(seconds));
    }
    request_.timeouts.totalSeconds = seconds;
}

void WebRequest::send(engine::Engine& engine) {
    // transfer_ is never cleared, so one object sends at most once, even after abort().
    if (transfer_) return;
    request_.keepBody = keepDownload_;
    transfer_ = std::make_unique<Transfer>(request_);
    // No callback is passed: completion shows through isDone().
    TransferDriver::of(engine)->add(*transfer_, {});
}

void WebRequest::abort() {
    if (transfer_) transfer_->cancel("Request aborted");
}

bool WebRequest::isDone() const { return transfer_ && transfer_->isDone(); }
bool WebRequest::isNetworkError() const { return transfer_ && transfer_->isNetworkError(); }
long WebRequest::responseCode() const { return transfer_ ? transfer_->responseCode() : 0; }
std::string WebRequest::error() const { return isDone() ? transfer_->errorText() : std::string(); }

const std::string& WebRequest::downloadBytes() const { return transfer_ ? transfer_->responseBody() : noBytes; }

std::string_view WebRequest::downloadText() const {
    std::string_view view(downloadBytes());
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    return view;
}

std::string WebRequest::postBlocking(const std::string& url, const std::string& contentType, const std::string& body,
                                     WebTimeouts timeouts, const engine::Application* application) {
    Transfer::Request request;
    request.url = url;
    request.method = "POST";
    request.body = body;
    request.hasBody = true;
    request.headers.emplace_back("Content-Type", contentType);
    request.timeouts = timeouts;
    request.application = application;
    Transfer transfer(std::move(request));
    transfer.performBlocking();
    // An error status throws too, so its body does not reach the caller.
    if (std::string error = transfer.errorText(); !error.empty()) throw std::runtime_error(error);
    return transfer.responseBody();
}

} // namespace web
