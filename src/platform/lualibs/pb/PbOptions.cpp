/*
 * Maps the option names scripts pass to pb.option onto changes of a PbOptions object. Each name is
 * tied to a small function that writes one field, and set() runs the one whose name matches.
 * Options for the same field replace one another, so the last call wins.
 */
#include "platform/lualibs/pb/PbOptions.h"

namespace pb {

namespace {

// `apply` is a plain function pointer, so the lambdas in the table must capture nothing.
struct Switch {
    std::string_view name;
    void (*apply)(PbOptions&);
};

// "int64_as_string" followed by "int64_as_number" leaves Int64Mode::Number, as both write `int64`.
// An on/off option needs two entries, one per value.
constexpr Switch kSwitches[] = {
    {"enum_as_name", [](PbOptions& o) { o.enumAsValue = false; }},
    {"enum_as_value", [](PbOptions& o) { o.enumAsValue = true; }},
    {"int64_as_number", [](PbOptions& o) { o.int64 = Int64Mode::Number; }},
    {"int64_as_string", [](PbOptions& o) { o.int64 = Int64Mode::String; }},
    {"int64_as_hexstring", [](PbOptions& o) { o.int64 = Int64Mode::HexString; }},
    {"int64_as_cdata", [](PbOptions& o) { o.int64 = Int64Mode::Cdata; }},
    {"auto_default_values", [](PbOptions& o) { o.defaults = DefaultMode::Auto; }},
    {"no_default_values", [](PbOptions& o) { o.defaults = DefaultMode::None; }},
    {"use_default_values", [](PbOptions& o) { o.defaults = DefaultMode::Copy; }},
    {"use_default_metatable", [](PbOptions& o) { o.defaults = DefaultMode::Meta; }},
    {"enable_hooks", [](PbOptions& o) { o.decodeHooks = true; }},
    {"disable_hooks", [](PbOptions& o) { o.decodeHooks = false; }},
    {"enable_enchooks", [](PbOptions& o) { o.encodeHooks = true; }},
    {"disable_enchooks", [](PbOptions& o) { o.encodeHooks = false; }},
    {"encode_default_values", [](PbOptions& o) { o.encodeDefaults = true; }},
    {"no_encode_default_values", [](PbOptions& o) { o.encodeDefaults = false; }},
    {"decode_default_array", [](PbOptions& o) { o.decodeDefaultArray = true; }},
    {"no_decode_default_array", [](PbOptions& o) { o.decodeDefaultArray = false; }},
    {"encode_order", [](PbOptions& o) { o.encodeOrder = true; }},
    {"no_encode_order", [](PbOptions& o) { o.encodeOrder = false; }},
    {"decode_default_message", [](PbOptions& o) { o.decodeDefaultMessage = true; }},
    {"no_decode_default_message", [](PbOptions& o) { o.decodeDefaultMessage = false; }},
    {"check_ranges", [](PbOptions& o) { o.checkRanges = true; }},
    {"no_check_ranges", [](PbOptions& o) { o.checkRanges = false; }},
};

} // namespace

// Names must match exactly, including case. An unknown name changes nothing, and pb.option turns
// the false into a Lua error.
bool PbOptions::set(std::string_view name) {
    for (const Switch& s : kSwitches) {
        if (s.name == name) {
            s.apply(*this);
            return true;
        }
    }
    return false;
}

} // namespace pb
