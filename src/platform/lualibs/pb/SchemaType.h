#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

class SchemaType;

// A type name as fields refer to it, and the type loaded under that name now: nullptr while there
// is none (not loaded yet, or cleared). Slots live as long as the store's schemas, so a field may
// name a type that arrives later and find it then.
struct TypeSlot {
    explicit TypeSlot(std::string fullName) : name(std::move(fullName)) {}
    const SchemaType* type() const { return current.get(); }

    std::string name;  // ".pkg.Outer.Inner"
    std::unique_ptr<const SchemaType> current;
};

// Field types numbered as descriptor.proto numbers them. None is a field whose descriptor names a
// type without saying whether it is a message or an enum; the type loaded under the name decides.
enum class FieldType : std::uint8_t {
    None = 0,
    Double = 1,
    Float = 2,
    Int64 = 3,
    Uint64 = 4,
    Int32 = 5,
    Fixed64 = 6,
    Fixed32 = 7,
    Bool = 8,
    String = 9,
    Group = 10,
    Message = 11,
    Bytes = 12,
    Uint32 = 13,
    Enum = 14,
    Sfixed32 = 15,
    Sfixed64 = 16,
    Sint32 = 17,
    Sint64 = 18,
};

// One field of a message, or one value of an enum (then only name and number count).
struct SchemaField {
    std::string name;
    std::int32_t number = 0;
    FieldType type = FieldType::None;
    bool repeated = false;
    std::optional<bool> packedOption;  // the field's own [packed = ...], if it has one
    bool proto3Optional = false;
    std::int32_t oneof = 0;          // 1-based index into the type's oneofs; 0 for none
    const TypeSlot* ref = nullptr;   // the message or enum type, for those fields
    // For a name the descriptor gives relative to the field's scope: the same name in each outer
    // scope, innermost first. Whichever is loaded first in this order is the type.
    std::vector<const TypeSlot*> outerRefs;
    std::string typeName;            // full name: ".pkg.Msg" (innermost guess for a relative one), or ""
    std::optional<std::string> defaultText;

    // The field's type, with None settled by the referenced type (a message until it is loaded).
    FieldType kind() const { return type != FieldType::None ? type : resolvedKind(); }
    // Packed on the wire: its own option, else proto3's rule for repeated numeric fields.
    bool packed(bool proto3) const;
    const SchemaType* refType() const {
        if (ref == nullptr) return nullptr;
        const SchemaType* t = ref->type();
        return t != nullptr || outerRefs.empty() ? t : outerType();
    }
    // A map field: repeated, of a loaded map entry type.
    bool isMap() const;

private:
    const SchemaType* outerType() const;
    FieldType resolvedKind() const;
};

// A message or enum type. Built once by the loader and not changed after publication (a reload
// publishes a new one), so encoders and decoders may hold it while scripts run hooks.
class SchemaType {
public:
    SchemaType(std::string fullName, bool isEnum, bool isMapEntry, bool proto3);
    SchemaType(const SchemaType&) = delete;
    SchemaType& operator=(const SchemaType&) = delete;

    const std::string& name() const { return name_; }
    std::string_view basename() const;
    bool isEnum() const { return isEnum_; }
    bool isMap() const { return isMap_; }
    bool proto3() const { return proto3_; }
    const TypeSlot* slot() const { return slot_; }

    // Declaration order, extensions last.
    const std::vector<SchemaField>& fields() const { return fields_; }
    // The same fields by ascending number (how messages are written).
    const std::vector<std::uint32_t>& numberOrder() const { return numberOrder_; }
    const std::vector<std::string>& oneofs() const { return oneofs_; }
    const SchemaField* byNumber(std::int64_t number) const;
    const SchemaField* byName(std::string_view name) const;
    std::uint32_t indexOf(const SchemaField& field) const {
        return static_cast<std::uint32_t>(&field - fields_.data());
    }

    // ---- building, before publication ----
    // A field with the name or number of an earlier one replaces it.
    void addField(SchemaField field);
    void addOneof(std::string name) { oneofs_.push_back(std::move(name)); }
    bool removeField(std::string_view name);
    void setSlot(const TypeSlot* slot) { slot_ = slot; }
    // Builds the lookups; called once all fields are in.
    void finish();
    std::unique_ptr<SchemaType> copy() const;

    // Where the Lua state keeps this type's field and oneof names as interned strings (their
    // first index in the state's key table); 0 until the state has made them.
    mutable int keyBase = 0;

private:
    std::string name_;
    bool isEnum_;
    bool isMap_;
    bool proto3_;
    const TypeSlot* slot_ = nullptr;
    std::vector<SchemaField> fields_;
    std::vector<std::string> oneofs_;
    std::vector<std::uint32_t> numberOrder_;
    // Field index + 1 by number when numbers are small and dense; else the sorted pairs.
    std::vector<std::uint32_t> denseByNumber_;
    std::vector<std::pair<std::int32_t, std::uint32_t>> sparseByNumber_;
    std::unordered_map<std::string_view, std::uint32_t> byName_;
};

} // namespace pb
