/*
 * Resolves what a field refers to and gives message and enum types their lookups by number and
 * name. Fields are added or removed first; finish() then derives the number order and the lookup
 * tables from fields_. Those tables hold field indexes and views of field names, so changing the
 * fields makes them stale until finish() runs again. References are followed through the slots at
 * each call, so the answers change as types are loaded or cleared.
 */
#include "platform/lualibs/pb/SchemaType.h"

#include <algorithm>

#include "platform/lualibs/pb/FieldTypes.h"

namespace pb {

// ---- fields ----

FieldType SchemaField::resolvedKind() const {
    // Until the type is loaded the answer is Message, so a result taken early may become Enum
    // later.
    const SchemaType* t = refType();
    return t != nullptr && t->isEnum() ? FieldType::Enum : FieldType::Message;
}

bool SchemaField::packed(bool proto3) const {
    if (!repeated || !FieldTypes::packable(kind())) return false;
    return packedOption ? *packedOption : proto3;
}

const SchemaType* SchemaField::outerType() const {
    for (const TypeSlot* slot : outerRefs) {
        if (slot->type() != nullptr) return slot->type();
    }
    return nullptr;
}

bool SchemaField::isMap() const {
    const SchemaType* t = refType();
    return repeated && t != nullptr && t->isMap();
}

// ---- types ----

SchemaType::SchemaType(std::string fullName, bool isEnum, bool isMapEntry, bool proto3)
    : name_(std::move(fullName)), isEnum_(isEnum), isMap_(isMapEntry), proto3_(proto3) {}

std::string_view SchemaType::basename() const {
    const std::size_t dot = name_.rfind('.');
    return dot == std::string::npos ? std::string_view(name_) : std::string_view(name_).substr(dot + 1);
}

// A replaced field keeps its position. Enum values match by name alone, since aliases may share a
// number; in a message a second field numbered 5 takes the place of the first.
void SchemaType::addField(SchemaField field) {
    auto same = std::find_if(fields_.begin(), fields_.end(), [&](const SchemaField& f) {
        return f.name == field.name || (!isEnum_ && f.number == field.number);
    });
    if (same != fields_.end()) {
        *same = std::move(field);
    } else {
        fields_.push_back(std::move(field));
    }
}

bool SchemaType::removeField(std::string_view name) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const SchemaField& f) { return f.name == name; });
    if (it == fields_.end()) return false;
    fields_.erase(it);
    return true;
}

void SchemaType::finish() {
    const auto count = static_cast<std::uint32_t>(fields_.size());
    numberOrder_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) numberOrder_[i] = i;
    std::stable_sort(numberOrder_.begin(), numberOrder_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return fields_[a].number < fields_[b].number; });

    denseByNumber_.clear();
    sparseByNumber_.clear();
    std::int32_t maxNumber = 0;
    bool negative = false;
    for (const SchemaField& f : fields_) {
        maxNumber = std::max(maxNumber, f.number);
        negative = negative || f.number < 0;
    }
    // A dense table costs 4 bytes per number up to the largest; worth it while numbers are few.
    if (!negative && maxNumber <= static_cast<std::int32_t>(4 * count + 64)) {
        // With 3 fields the limit is 4 * 3 + 64 = 76: a largest number of 76 gives 77 entries
        // here, while 77 goes to the sorted pairs. Zero marks an unused number, hence index + 1.
        denseByNumber_.assign(static_cast<std::size_t>(maxNumber) + 1, 0);
        // Later fields with an equal number (enum aliases) do not displace the first one.
        for (std::uint32_t i = count; i-- > 0;) denseByNumber_[static_cast<std::size_t>(fields_[i].number)] = i + 1;
    } else {
        for (std::uint32_t i = 0; i < count; ++i) sparseByNumber_.emplace_back(fields_[i].number, i);
        // Stable, so that among enum aliases the first declared stays in front, where lower_bound
        // finds it.
        std::stable_sort(sparseByNumber_.begin(), sparseByNumber_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    byName_.clear();
    byName_.reserve(count);
    // The keys are views into the strings of fields_, so they hold only while that vector is left
    // alone.
    for (std::uint32_t i = 0; i < count; ++i) byName_.emplace(fields_[i].name, i);
}

const SchemaField* SchemaType::byNumber(std::int64_t number) const {
    // Both tables are empty before finish(); that case also lands here and finds nothing. The
    // 64-bit number is compared before it is narrowed, so a huge one cannot wrap onto a real
    // field.
    if (!denseByNumber_.empty() || sparseByNumber_.empty()) {
        if (number < 0 || static_cast<std::uint64_t>(number) >= denseByNumber_.size()) return nullptr;
        const std::uint32_t slot = denseByNumber_[static_cast<std::size_t>(number)];
        return slot == 0 ? nullptr : &fields_[slot - 1];
    }
    auto it = std::lower_bound(sparseByNumber_.begin(), sparseByNumber_.end(), number,
                               [](const auto& entry, std::int64_t n) { return entry.first < n; });
    if (it == sparseByNumber_.end() || it->first != number) return nullptr;
    return &fields_[it->second];
}

const SchemaField* SchemaType::byName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &fields_[it->second];
}

std::unique_ptr<SchemaType> SchemaType::copy() const {
    auto out = std::make_unique<SchemaType>(name_, isEnum_, isMap_, proto3_);
    out->fields_ = fields_;
    out->oneofs_ = oneofs_;
    out->slot_ = slot_;
    // Rebuilt rather than copied, because the name keys must view the new object's own strings.
    out->finish();
    return out;
}

} // namespace pb
