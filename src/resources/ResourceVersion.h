#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace resources {

// The version of a resource copy, as "version.txt" holds it: major.minor.patch, each a signed
// 32-bit decimal number. Versions order by major, then minor, then patch, as numbers.
class ResourceVersion {
public:
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;

    // Reads the first three "."-separated parts; white space around a part is allowed and later
    // parts are ignored. Throws std::runtime_error naming the text when it is no version.
    static ResourceVersion parse(std::string_view text);

    std::string toString() const;
    friend auto operator<=>(const ResourceVersion&, const ResourceVersion&) = default;
};

} // namespace resources
