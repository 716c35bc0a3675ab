/*
 * Exposes WebFetch to scripts through one ClassBinder chain. Construction goes through
 * WebFetch::start, so a script is handed a fetch that has already begun, and the properties read
 * its state at the moment of each access. The small helpers turn C++ results into forms that suit
 * a script.
 */
#include "platform/web/WebBindings.h"

#include <optional>

#include "platform/bundle/AssetBundle.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/web/WebFetch.h"

namespace web {

using namespace lua;

namespace {

using web::WebFetch;

// Scripts test `fetch.error ~= nil`: no error reads as nil rather than as an empty text.
std::optional<std::string> errorOf(const WebFetch& fetch) {
    if (fetch.error().empty()) return std::nullopt;
    return fetch.error();
}

// Copies the whole body at each read of the property, so a script that loops over the bytes should
// read it once.
std::vector<std::uint8_t> bytesOf(const WebFetch& fetch) {
    const std::string& bytes = fetch.bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace

void WebBindings::Register(Binder& binder) {
    ClassBinder<WebFetch>(binder, "WebFetch")
        .constructor([](engine::Engine& e, const NulFreeString& url) { return WebFetch::start(e, url); },
                     [](engine::Engine& e, const NulFreeString& url, double seconds) {
                         return WebFetch::start(e, url, seconds);
                     })
        .property("url", &WebFetch::url)
        .property("isDone", &WebFetch::isDone)
        .property("error", &errorOf)
        .property("responseCode", [](const WebFetch& f) { return static_cast<double>(f.responseCode()); })
        .property("text", &WebFetch::text)
        .property("bytes", &bytesOf)
        .property("assetBundle", &WebFetch::assetBundle)
        .function("Dispose", &WebFetch::dispose);
}

} // namespace web
