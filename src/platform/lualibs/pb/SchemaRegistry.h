#pragma once
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// The message and enum types that one Lua state has loaded, on libprotobuf's descriptor pool.
// Every load rebuilds the pool from all files loaded so far (a file loaded again under its name
// replaces the old one); a load that does not build leaves the previous types untouched.
// Imports that no loaded file provides are taken from the types compiled into libprotobuf
// (descriptor.proto and the well-known types).
class SchemaRegistry {
public:
    struct LoadResult {
        bool ok = true;
        std::size_t faultPosition = 0;  // 1-based byte of the fault in a descriptor set, 0 if none
        std::string message;
    };
    struct TypeInfo {
        std::string fullName;  // with the leading dot: ".pkg.Outer.Inner"
        std::string name;      // "Inner"
        bool isEnum = false;
    };

    SchemaRegistry();
    ~SchemaRegistry();
    SchemaRegistry(const SchemaRegistry&) = delete;
    SchemaRegistry& operator=(const SchemaRegistry&) = delete;

    // A serialized FileDescriptorSet (what protoc --descriptor_set_out writes).
    LoadResult load(std::string_view descriptorSet);
    // .proto source, parsed by libprotobuf's parser; `fileName` is the file's name for imports.
    LoadResult loadProto(std::string_view text, const std::string& fileName);

    // Forgets everything.
    void clear();
    // Forgets one type by name: it is no longer found, listed or usable by name, while types that
    // use it for a field keep working. Loading a file that defines it brings it back.
    void clear(std::string_view typeName);

    // By full name, with or without the leading dot; nullptr when unknown.
    const google::protobuf::Descriptor* findMessage(std::string_view typeName) const;
    const google::protobuf::EnumDescriptor* findEnum(std::string_view typeName) const;
    std::vector<TypeInfo> types() const;

    // A new, empty message of a type of this registry.
    std::unique_ptr<google::protobuf::Message> newMessage(const google::protobuf::Descriptor* type);

private:
    struct Pool;

    LoadResult rebuild(std::map<std::string, google::protobuf::FileDescriptorProto> files);
    static std::string withoutDot(std::string_view name);
    void unhideTypesOf(const google::protobuf::FileDescriptor* file);

    std::map<std::string, google::protobuf::FileDescriptorProto> files_;
    std::unique_ptr<Pool> pool_;
    std::set<std::string, std::less<>> hidden_;
};

} // namespace pb
