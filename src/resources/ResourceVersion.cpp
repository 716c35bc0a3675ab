#include "resources/ResourceVersion.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace resources {

namespace {

constexpr std::string_view whiteSpace = " \t\r\n\v\f";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view part) {
    const auto first = part.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos) return {};
    const auto last = part.find_last_not_of(whiteSpace);
    return part.substr(first, last - first + 1);
}

bool parseNumber(std::string_view part, std::int32_t& out) {
    part = trim(part);
    // A leading "+" is a valid sign for a decimal integer, but from_chars does not take it.
    if (part.size() > 1 && part.front() == '+' && part[1] != '-') part.remove_prefix(1);
    if (part.empty()) return false;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return error == std::errc{} && end == part.data() + part.size();
}

std::runtime_error invalidVersion(std::string_view text) {
    return std::runtime_error("invalid version text: \"" + std::string(text) + "\"");
}

} // namespace

ResourceVersion ResourceVersion::parse(std::string_view text) {
    std::string_view rest = text;
    // A text file saved by some editors starts with a byte-order mark; it is no part of the number.
    if (rest.starts_with(byteOrderMark)) rest.remove_prefix(byteOrderMark.size());
    std::int32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos && i < 2) throw invalidVersion(text);
        const std::string_view part = rest.substr(0, dot);
        if (!parseNumber(part, parts[i])) throw invalidVersion(text);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return ResourceVersion{parts[0], parts[1], parts[2]};
}

std::string ResourceVersion::toString() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

} // namespace resources
