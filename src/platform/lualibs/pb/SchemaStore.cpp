/*
 * Keeps types by full name in slots whose addresses stay fixed while the types in them come and
 * go. A published type is not altered: a change is made to a copy, which then takes its place.
 * While a Use exists, replaced types and cleared slots are set aside instead of destroyed, so
 * pointers to them hold until the last Use ends.
 */
#include "platform/lualibs/pb/SchemaStore.h"

#include <utility>

namespace pb {

SchemaStore::Use::~Use() {
    if (--store_.users_ == 0) {
        store_.retiredTypes_.clear();
        store_.retiredSlots_.clear();
    }
}

TypeSlot& SchemaStore::slot(const std::string& fullName) {
    auto [it, added] = slots_.try_emplace(fullName);
    // The first mention of a name makes its slot and fixes its place in order_, even when no type
    // is loaded for it yet.
    if (added) {
        it->second = std::make_unique<TypeSlot>(fullName);
        order_.push_back(it->second.get());
    }
    return *it->second;
}

const TypeSlot* SchemaStore::find(const std::string& fullName) const {
    auto it = slots_.find(fullName);
    return it == slots_.end() ? nullptr : it->second.get();
}

const SchemaType* SchemaStore::type(const std::string& fullName) const {
    const TypeSlot* s = find(fullName);
    return s == nullptr ? nullptr : s->type();
}

void SchemaStore::replace(TypeSlot& slot, std::unique_ptr<const SchemaType> next) {
    if (users_ > 0 && slot.current) retiredTypes_.push_back(std::move(slot.current));
    slot.current = std::move(next);
}

// ---- loading ----

void SchemaStore::publish(std::unique_ptr<SchemaType> type) {
    TypeSlot& s = slot(type->name());
    type->setSlot(&s);
    auto ext = extensions_.find(&s);
    // Extensions recorded earlier are added again, so they survive a reload of the type they
    // extend. This comes before finish(), which must see the complete set of fields.
    if (ext != extensions_.end()) {
        for (const SchemaField& field : ext->second) type->addField(field);
    }
    type->finish();
    replace(s, std::move(type));
}

void SchemaStore::addExtension(const std::string& extendee, SchemaField field) {
    TypeSlot& s = slot(extendee);
    std::vector<SchemaField>& list = extensions_[&s];
    // Recorded even when the type is loaded, for the next time it is published.
    list.push_back(field);
    if (s.type() != nullptr) {
        std::unique_ptr<SchemaType> next = s.type()->copy();
        next->addField(std::move(field));
        next->finish();
        replace(s, std::move(next));
    }
}

// ---- clearing ----

void SchemaStore::clear() {
    if (users_ > 0) {
        for (auto& [name, s] : slots_) retiredSlots_.push_back(std::move(s));
    }
    slots_.clear();
    order_.clear();
    // The keys are addresses of slots that are no longer in the store.
    extensions_.clear();
}

void SchemaStore::clearType(const std::string& fullName) {
    auto it = slots_.find(fullName);
    // The slot stays, empty, because fields of other types may point at it.
    if (it != slots_.end()) replace(*it->second, nullptr);
}

bool SchemaStore::clearField(const std::string& fullName, std::string_view field) {
    auto it = slots_.find(fullName);
    if (it == slots_.end() || it->second->type() == nullptr) return false;
    std::unique_ptr<SchemaType> next = it->second->type()->copy();
    // When there is no such field, the copy is dropped and the published type stays.
    if (!next->removeField(field)) return false;
    next->finish();
    replace(*it->second, std::move(next));
    return true;
}

std::vector<const TypeSlot*> SchemaStore::loaded() const {
    std::vector<const TypeSlot*> out;
    for (const TypeSlot* s : order_) {
        // Slots that were mentioned but hold no type are left out.
        if (s->type() != nullptr) out.push_back(s);
    }
    return out;
}

} // namespace pb
