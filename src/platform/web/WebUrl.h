#pragma once
#include <optional>
#include <string>

namespace web {

// What kind of place a URL names.
class WebUrl {
public:
    // The file-system path of a "file://" URL or of a plain absolute path; nothing for other URLs.
    // The path is taken as it stands (no percent decoding), as the paths joined onto "file://" are.
    static std::optional<std::string> localPath(const std::string& url);
    static bool isHttp(const std::string& url);
};

} // namespace web
