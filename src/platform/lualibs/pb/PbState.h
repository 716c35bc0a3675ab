#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/lualibs/pb/PbOptions.h"
#include "platform/lualibs/pb/ProtoCompiler.h"
#include "platform/lualibs/pb/SchemaStore.h"

namespace pb {

// One pb state: the loaded types, the options, and what the Lua side keeps about them. Scripts
// may hold several and switch between them (pb.state); each Lua state starts with one.
class PbState {
public:
    struct LoadResult {
        bool ok = true;
        std::size_t offset = 0;  // 1-based: one past the last byte read
    };
    struct ProtoResult {
        bool ok = true;
        std::string message;
    };

    // A serialized FileDescriptorSet: all its files or, when it does not parse, none of them.
    LoadResult load(std::string_view descriptorSet);
    // .proto source; `fileName` is its name for imports.
    ProtoResult loadProto(std::string_view text, const std::string& fileName);
    // Forgets every type and file.
    void clear();

    SchemaStore& schemas() { return schemas_; }
    const SchemaStore& schemas() const { return schemas_; }
    PbOptions& options() { return options_; }
    const PbOptions& options() const { return options_; }

    // Scratch space for the bytes of one encode, kept between encodes so that they need not
    // allocate; an encode inside another one (from a hook) gets its own.
    class Output {
    public:
        explicit Output(PbState& state);
        ~Output();
        Output(const Output&) = delete;
        Output& operator=(const Output&) = delete;
        std::string& bytes() { return shared_ ? state_.output_ : own_; }

    private:
        static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
        PbState& state_;
        bool shared_;
        std::string own_;
    };

    // The slot a type name (as scripts write it) was last found under; nullptr when not cached.
    // Slots live until everything is cleared, and the cache goes with them.
    const TypeSlot* cachedSlot(std::string_view name) const {
        const NameCacheEntry& e = nameCache_[nameCacheIndex(name)];
        return e.slot != nullptr && e.name == name ? e.slot : nullptr;
    }
    void cacheSlot(std::string_view name, const TypeSlot* slot);

    // ---- kept for the Lua side, which owns the tables these describe ----
    int nextKey = 1;  // the next free index of the key table
    bool hasDecodeHooks = false;
    bool hasEncodeHooks = false;
    bool hasArrayMeta = false;
    bool hasMapMeta = false;

private:
    struct NameCacheEntry {
        std::string name;
        const TypeSlot* slot = nullptr;
    };
    static constexpr std::size_t kNameCacheSize = 32;
    static std::size_t nameCacheIndex(std::string_view name) {
        return name.empty() ? 0 : (name.size() * 31 + static_cast<unsigned char>(name.back())) % kNameCacheSize;
    }

    SchemaStore schemas_;
    ProtoCompiler compiler_;
    PbOptions options_;
    std::string output_;
    bool outputInUse_ = false;
    std::array<NameCacheEntry, kNameCacheSize> nameCache_;
};

} // namespace pb
