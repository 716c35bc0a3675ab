/*
 * Sorts URLs by their prefix, with letter case counting, into local paths and web addresses; a URL
 * that fits neither is left for the caller to refuse.
 */
#include "platform/web/WebUrl.h"

namespace web {

std::optional<std::string> WebUrl::localPath(const std::string& url) {
    constexpr std::string_view fileScheme = "file://";
    if (url.starts_with(fileScheme)) {
        std::string path = url.substr(fileScheme.size());
        // "file://localhost/x" names the same file as "file:///x".
        if (path.starts_with("localhost/")) path.erase(0, 9);
        return path;
    }
    if (url.starts_with("/")) return url;
    return std::nullopt;
}

bool WebUrl::isHttp(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

} // namespace web
