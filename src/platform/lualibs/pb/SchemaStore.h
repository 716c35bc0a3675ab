#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lualibs/pb/SchemaType.h"

namespace pb {

// The loaded types of one pb state, by full name. Each load adds its types; a type loaded again
// replaces only itself. Types named by fields but not loaded have an empty slot until they are.
// While an encode or decode is running (a Use is alive) replaced and cleared types are kept, since
// a hook may load or clear in the middle of one.
class SchemaStore {
public:
    SchemaStore() = default;
    SchemaStore(const SchemaStore&) = delete;
    SchemaStore& operator=(const SchemaStore&) = delete;

    // The slot of a full name (".pkg.Msg"), made when missing.
    TypeSlot& slot(const std::string& fullName);
    // nullptr when no type of that name was ever named.
    const TypeSlot* find(const std::string& fullName) const;
    // The loaded type of that name, or nullptr.
    const SchemaType* type(const std::string& fullName) const;

    // Publishes a built type under its name, with the extensions declared for it so far.
    void publish(std::unique_ptr<SchemaType> type);
    // An extension field of `extendee` (full name): added to that type now if it is loaded, and
    // whenever it is loaded again.
    void addExtension(const std::string& extendee, SchemaField field);

    void clear();
    void clearType(const std::string& fullName);
    // Removes one field from a loaded type; false when there is no such type or field.
    bool clearField(const std::string& fullName, std::string_view field);

    // True while an encode or decode is running.
    bool inUse() const { return users_ > 0; }

    // The slots that hold a type, in the order their names first appeared.
    std::vector<const TypeSlot*> loaded() const;

    // Marks an encode or decode in progress for its lifetime.
    class Use {
    public:
        explicit Use(SchemaStore& store) : store_(store) { ++store_.users_; }
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SchemaStore& store_;
    };

private:
    void replace(TypeSlot& slot, std::unique_ptr<const SchemaType> next);

    std::unordered_map<std::string, std::unique_ptr<TypeSlot>> slots_;
    std::vector<TypeSlot*> order_;
    std::unordered_map<const TypeSlot*, std::vector<SchemaField>> extensions_;
    int users_ = 0;
    std::vector<std::unique_ptr<const SchemaType>> retiredTypes_;
    std::vector<std::unique_ptr<TypeSlot>> retiredSlots_;
};

} // namespace pb
