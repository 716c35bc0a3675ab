/*
 * Answers questions about field types from one constant table, read in both directions. Lookups by
 * type index it directly through info, while lookups by name or letter scan it and return the
 * position as the type. The order of its rows must therefore match the values of FieldType.
 */
#include "platform/lualibs/pb/FieldTypes.h"

namespace pb {

namespace {

// The wire type is the one for a single value, not for a packed run; letter 0 means the type has
// none.
struct TypeInfo {
    const char* name;
    std::uint32_t wireType;
    char letter;
};

// Indexed by FieldType.
constexpr TypeInfo kTypes[] = {
    {nullptr, 0, 0},       {"double", 1, 'F'},  {"float", 5, 'f'},    {"int64", 0, 'I'},    {"uint64", 0, 'U'},
    {"int32", 0, 'i'},     {"fixed64", 1, 'X'}, {"fixed32", 5, 'x'},  {"bool", 0, 'b'},     {"string", 2, 't'},
    {"group", 3, 'g'},     {"message", 2, 'S'}, {"bytes", 2, 's'},    {"uint32", 0, 'u'},   {"enum", 0, 'v'},
    {"sfixed32", 5, 'y'},  {"sfixed64", 1, 'Y'}, {"sint32", 0, 'j'},  {"sint64", 0, 'J'},
};

constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// A value beyond the table is answered with row 0, the one for None.
const TypeInfo& info(FieldType type) {
    const auto i = static_cast<std::size_t>(type);
    return kTypes[i < kTypeCount ? i : 0];
}

} // namespace

const char* FieldTypes::name(FieldType type) { return info(type).name; }

FieldType FieldTypes::fromName(std::string_view name) {
    // Starts at 1 because row 0 has a null name, which must not be compared with a string_view.
    for (std::size_t i = 1; i < kTypeCount; ++i) {
        if (name == kTypes[i].name) return static_cast<FieldType>(i);
    }
    return FieldType::None;
}

std::uint32_t FieldTypes::wireType(FieldType type) { return info(type).wireType; }

const char* FieldTypes::wireName(std::uint32_t wireType) {
    static constexpr const char* kNames[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit"};
    return wireType < 6 ? kNames[wireType] : "<unknown>";
}

bool FieldTypes::packable(FieldType type) {
    return type != FieldType::None && type != FieldType::String && type != FieldType::Bytes &&
           type != FieldType::Message && type != FieldType::Group;
}

char FieldTypes::letter(FieldType type) { return info(type).letter; }

// Case matters: 'i' is int32 and 'I' is int64. No letter occurs twice, so the first match is the
// only one.
FieldType FieldTypes::fromLetter(char letter) {
    for (std::size_t i = 1; i < kTypeCount; ++i) {
        if (kTypes[i].letter == letter) return static_cast<FieldType>(i);
    }
    return FieldType::None;
}

} // namespace pb
