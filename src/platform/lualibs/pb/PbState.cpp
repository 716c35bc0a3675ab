#include "platform/lualibs/pb/PbState.h"

#include <google/protobuf/descriptor.pb.h>

#include "platform/lualibs/pb/SchemaLoader.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace gp = google::protobuf;

namespace pb {

PbState::LoadResult PbState::load(std::string_view descriptorSet) {
    gp::FileDescriptorSet set;
    if (!set.ParsePartialFromArray(descriptorSet.data(), static_cast<int>(descriptorSet.size()))) {
        const WireScanner::Fault fault = WireScanner::firstFault(gp::FileDescriptorSet::descriptor(), descriptorSet);
        return {false, fault.position + 1};
    }
    SchemaLoader loader(schemas_);
    for (const gp::FileDescriptorProto& file : set.file()) {
        loader.load(file);
        compiler_.remember(file);
    }
    return {true, descriptorSet.size() + 1};
}

PbState::ProtoResult PbState::loadProto(std::string_view text, const std::string& fileName) {
    const ProtoCompiler::Result compiled = compiler_.compile(text, fileName);
    if (!compiled.ok) return {false, compiled.message};
    SchemaLoader loader(schemas_);
    for (const gp::FileDescriptorProto& file : compiled.files) {
        loader.load(file);
        compiler_.remember(file);
    }
    return {};
}

void PbState::cacheSlot(std::string_view name, const TypeSlot* slot) {
    NameCacheEntry& e = nameCache_[nameCacheIndex(name)];
    e.name.assign(name);
    e.slot = slot;
}

void PbState::clear() {
    nameCache_ = {};
    // A running encode or decode (this is a hook's call) keeps using the old key table, and may
    // still add names to it: its indexes must not start over.
    if (!schemas_.inUse()) nextKey = 1;
    schemas_.clear();
    compiler_.forget();
    hasDecodeHooks = hasEncodeHooks = hasArrayMeta = hasMapMeta = false;
}

PbState::Output::Output(PbState& state) : state_(state), shared_(!state.outputInUse_) {
    if (shared_) state_.outputInUse_ = true;
}

PbState::Output::~Output() {
    if (!shared_) return;
    state_.outputInUse_ = false;
    // One huge message should not pin its memory for the state's life.
    if (state_.output_.size() > kKeptBytes) std::string().swap(state_.output_);
}

} // namespace pb
