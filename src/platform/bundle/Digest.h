#pragma once
#include <string>
#include <string_view>

namespace bundle {

// Content digests as lower-case hexadecimal text (OpenSSL).
class Digest {
public:
    static std::string sha256Hex(std::string_view bytes);
    static std::string md5Hex(std::string_view bytes);
};

} // namespace bundle
