#pragma once
#include <cstdint>
#include <string_view>

#include "platform/lualibs/pb/SchemaType.h"

namespace pb {

// Names, wire types and pack letters of the field types, as scripts and error texts use them.
struct FieldTypes {
    // "int32", "message", ...; nullptr for None.
    static const char* name(FieldType type);
    // FieldType::None when no type has that name.
    static FieldType fromName(std::string_view name);
    // The wire type a singular value of the type is written with.
    static std::uint32_t wireType(FieldType type);
    // "varint", "64bit", "bytes", "gstart", "gend", "32bit"; "<unknown>" for others.
    static const char* wireName(std::uint32_t wireType);
    // A scalar that a packed run may hold.
    static bool packable(FieldType type);
    // The pack/unpack letter of a type ('i' for int32, 'S' for message, ...), 0 for None.
    static char letter(FieldType type);
    // The type a pack/unpack letter stands for; None for letters that name no type.
    static FieldType fromLetter(char letter);
};

} // namespace pb
