#pragma once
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

    // The bytes one encode writes into, kept between encodes so that they need not allocate;
    // an encode inside another one (from a hook) gets its own.
    class Output {
    public:
        explicit Output(PbState& state);
        ~Output();
        Output(const Output&) = delete;
        Output& operator=(const Output&) = delete;
        std::string& bytes() { return shared_ ? state_.output_ : own_; }

    private:
        PbState& state_;
        bool shared_;
        std::string own_;
    };

    // ---- kept for the Lua side, which owns the tables these describe ----
    int nextKey = 1;  // the next free index of the key table
    bool hasDecodeHooks = false;
    bool hasEncodeHooks = false;
    bool hasArrayMeta = false;
    bool hasMapMeta = false;

private:
    SchemaStore schemas_;
    ProtoCompiler compiler_;
    PbOptions options_;
    std::string output_;
    bool outputInUse_ = false;
};

} // namespace pb
