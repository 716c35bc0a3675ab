/*
 * Keeps the loaded file descriptors by name and builds a fresh libprotobuf pool from all of them
 * on each load. Both loaders work on a copy of the file map and pass it to rebuild, which swaps in
 * files and pool together once everything has built. Lookups go to the current pool after a check
 * against a set of hidden names, which is how single types are taken away. Descriptors and
 * messages handed out depend on the pool of that moment and must not be used after the next
 * successful rebuild.
 */
#include "platform/lualibs/pb/SchemaRegistry.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <utility>

#include "platform/lualibs/pb/WireReader.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace gp = google::protobuf;

namespace pb {

// ---- the built pool ----

// A database of the loaded files, falling back to libprotobuf's own types; the pool built over
// it; and the factory of dynamic messages for that pool. Members are destroyed in reverse order,
// so the factory goes before the pool and the pool before its databases.
struct SchemaRegistry::Pool {
    gp::SimpleDescriptorDatabase loaded;
    gp::DescriptorPoolDatabase builtIn{*gp::DescriptorPool::generated_pool()};
    // Sources are asked in this order, so a loaded file wins over a built-in one of the same name.
    // The database keeps pointers to the two members above, which must therefore be declared
    // before it.
    gp::MergedDescriptorDatabase merged{&loaded, &builtIn};
    std::unique_ptr<gp::DescriptorPool> pool;
    std::unique_ptr<gp::DynamicMessageFactory> factory;
};

namespace {

// Gathers the pool's errors into one line, such as "a.proto: pkg.Msg.f: reason", with "; " between
// several.
class BuildErrors : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*,
                  ErrorLocation, const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + (element.empty() ? "" : element + ": ") + message;
    }
    std::string text;
};

class ParseErrors : public gp::io::ErrorCollector {
public:
    explicit ParseErrors(std::string fileName) : fileName_(std::move(fileName)) {}
    void AddError(int line, gp::io::ColumnNumber column, const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += fileName_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
    }
    std::string text;

private:
    std::string fileName_;
};

// The 1-based byte at which the `index`-th file entry of a descriptor set starts.
std::size_t fileEntryPosition(std::string_view set, int index) {
    // Steps over the top-level fields and counts those numbered 1. If the first entry has a
    // one-byte tag, a one-byte length and 10 bytes of content, the entry at index 1 starts at
    // offset 12 and the result is 13. Data that cannot be walked that far gives 1.
    WireReader reader(set);
    int seen = 0;
    while (true) {
        const std::size_t start = reader.position();
        const std::optional<std::uint64_t> tag = reader.varint();
        if (!tag) return 1;
        if ((*tag >> 3) == 1 && seen++ == index) return start + 1;
        if ((*tag & 7) != 2 || !reader.lengthDelimited()) return 1;
    }
}

} // namespace

// An empty pool is built at once, so that lookups have one before anything is loaded.
SchemaRegistry::SchemaRegistry() { rebuild({}); }
// Defined here because Pool is incomplete in the header, and unique_ptr needs the full type to
// delete it.
SchemaRegistry::~SchemaRegistry() = default;

// ---- loading ----

SchemaRegistry::LoadResult SchemaRegistry::rebuild(std::map<std::string, gp::FileDescriptorProto> files) {
    // Everything is assembled in `next`; a return before the swap below leaves files_ and pool_ as
    // they were.
    auto next = std::make_unique<Pool>();
    for (const auto& [name, file] : files) {
        // Files go in by name order, so when a.proto and b.proto define the same symbol, b.proto
        // is the one reported.
        if (!next->loaded.Add(file)) return {false, 0, "file " + name + " conflicts with another loaded file"};
    }
    BuildErrors errors;
    next->pool = std::make_unique<gp::DescriptorPool>(&next->merged, &errors);
    std::vector<const gp::FileDescriptor*> built;
    for (const auto& [name, file] : files) {
        // A pool over a database builds a file when asked for it, so each one is requested here to
        // bring out its errors now.
        const gp::FileDescriptor* descriptor = next->pool->FindFileByName(name);
        if (descriptor == nullptr) {
            return {false, 0, errors.text.empty() ? "file " + name + " does not build" : errors.text};
        }
        built.push_back(descriptor);
    }
    next->factory = std::make_unique<gp::DynamicMessageFactory>(next->pool.get());
    files_ = std::move(files);
    // The former pool is destroyed here, with its factory and its descriptors.
    pool_ = std::move(next);
    for (const gp::FileDescriptor* file : built) unhideTypesOf(file);
    return {};
}

SchemaRegistry::LoadResult SchemaRegistry::load(std::string_view descriptorSet) {
    gp::FileDescriptorSet set;
    // A partial parse does not fail on missing required fields, so a failure here means broken
    // wire data, which the scanner then locates.
    if (!set.ParsePartialFromArray(descriptorSet.data(), static_cast<int>(descriptorSet.size()))) {
        const WireScanner::Fault fault = WireScanner::firstFault(gp::FileDescriptorSet::descriptor(), descriptorSet);
        return {false, fault.position + 1, "malformed descriptor set: " + fault.what};
    }
    std::map<std::string, gp::FileDescriptorProto> files = files_;
    for (int i = 0; i < set.file_size(); ++i) {
        if (!set.file(i).IsInitialized() || set.file(i).name().empty()) {
            return {false, fileEntryPosition(descriptorSet, i), "file entry " + std::to_string(i + 1) + " has no name"};
        }
        // An entry replaces an earlier file of the same name, whether from a previous load or from
        // this set.
        files[set.file(i).name()] = set.file(i);
    }
    LoadResult result = rebuild(std::move(files));
    if (!result.ok) {
        // Point at the first file of this set that the failure names, else at its first file.
        int culprit = 0;
        for (int i = 0; i < set.file_size(); ++i) {
            if (result.message.find(set.file(i).name()) != std::string::npos) {
                culprit = i;
                break;
            }
        }
        result.faultPosition = set.file_size() == 0 ? 1 : fileEntryPosition(descriptorSet, culprit);
    }
    return result;
}

SchemaRegistry::LoadResult SchemaRegistry::loadProto(std::string_view text, const std::string& fileName) {
    gp::io::ArrayInputStream input(text.data(), static_cast<int>(text.size()));
    ParseErrors errors(fileName);
    gp::io::Tokenizer tokenizer(&input, &errors);
    gp::compiler::Parser parser;
    parser.RecordErrorsTo(&errors);
    gp::FileDescriptorProto file;
    if (!parser.Parse(&tokenizer, &file) || !errors.text.empty()) {
        return {false, 0, errors.text.empty() ? fileName + ": does not parse" : errors.text};
    }
    // The name must equal the map key, because rebuild asks the pool for the file by that key.
    file.set_name(fileName);
    std::map<std::string, gp::FileDescriptorProto> files = files_;
    files[fileName] = std::move(file);
    return rebuild(std::move(files));
}

void SchemaRegistry::clear() {
    rebuild({});
    hidden_.clear();
}

// A built pool cannot give up a single type, and other types may have fields of it, so the name is
// just recorded as hidden. A name that no type has is recorded as well.
void SchemaRegistry::clear(std::string_view typeName) { hidden_.insert(withoutDot(typeName)); }

// ---- lookup ----

std::string SchemaRegistry::withoutDot(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return std::string(name);
}

void SchemaRegistry::unhideTypesOf(const gp::FileDescriptor* file) {
    if (hidden_.empty()) return;
    auto unhideMessage = [this](const gp::Descriptor* type, auto& self) -> void {
        // Full names from the pool have no leading dot, which is also how hidden_ stores them.
        hidden_.erase(type->full_name());
        for (int i = 0; i < type->enum_type_count(); ++i) hidden_.erase(type->enum_type(i)->full_name());
        for (int i = 0; i < type->nested_type_count(); ++i) self(type->nested_type(i), self);
    };
    for (int i = 0; i < file->message_type_count(); ++i) unhideMessage(file->message_type(i), unhideMessage);
    for (int i = 0; i < file->enum_type_count(); ++i) hidden_.erase(file->enum_type(i)->full_name());
}

const gp::Descriptor* SchemaRegistry::findMessage(std::string_view typeName) const {
    const std::string name = withoutDot(typeName);
    // The pool still knows a hidden type, so this check has to come before the search.
    if (hidden_.count(name) != 0) return nullptr;
    // The search also reaches libprotobuf's own files, so it can find a type that types() does not
    // list.
    return pool_->pool->FindMessageTypeByName(name);
}

const gp::EnumDescriptor* SchemaRegistry::findEnum(std::string_view typeName) const {
    const std::string name = withoutDot(typeName);
    if (hidden_.count(name) != 0) return nullptr;
    return pool_->pool->FindEnumTypeByName(name);
}

std::vector<SchemaRegistry::TypeInfo> SchemaRegistry::types() const {
    std::vector<TypeInfo> out;
    auto add = [&](const std::string& fullName, const std::string& name, bool isEnum) {
        if (hidden_.count(fullName) == 0) out.push_back({"." + fullName, name, isEnum});
    };
    auto addMessage = [&](const gp::Descriptor* type, auto& self) -> void {
        add(type->full_name(), type->name(), false);
        for (int i = 0; i < type->enum_type_count(); ++i) add(type->enum_type(i)->full_name(), type->enum_type(i)->name(), true);
        for (int i = 0; i < type->nested_type_count(); ++i) self(type->nested_type(i), self);
    };
    // Files are walked in name order. Within a file, each message is followed by its enums and
    // then its nested messages, and the file's own enums come last.
    for (const auto& [name, proto] : files_) {
        const gp::FileDescriptor* file = pool_->pool->FindFileByName(name);
        if (file == nullptr) continue;
        for (int i = 0; i < file->message_type_count(); ++i) addMessage(file->message_type(i), addMessage);
        for (int i = 0; i < file->enum_type_count(); ++i) add(file->enum_type(i)->full_name(), file->enum_type(i)->name(), true);
    }
    return out;
}

std::unique_ptr<gp::Message> SchemaRegistry::newMessage(const gp::Descriptor* type) {
    // The prototype stays with the factory, while New() makes a message that the caller owns and
    // must destroy before the factory goes. The type has to come from the current pool.
    return std::unique_ptr<gp::Message>(pool_->factory->GetPrototype(type)->New());
}

} // namespace pb
