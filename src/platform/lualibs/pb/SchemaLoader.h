#pragma once
#include <google/protobuf/descriptor.pb.h>

#include <string>

#include "platform/lualibs/pb/SchemaStore.h"

namespace pb {

// Puts the types of one file's descriptor into a store, as they are: type names it refers to need
// not be loaded, imports are not followed, and nothing is checked that encoding and decoding do
// not need. A file without a name or with the name of an earlier one just adds its types.
class SchemaLoader {
public:
    explicit SchemaLoader(SchemaStore& store) : store_(store) {}

    void load(const google::protobuf::FileDescriptorProto& file);

private:
    void message(const std::string& scope, const google::protobuf::DescriptorProto& message);
    void enumType(const std::string& scope, const google::protobuf::EnumDescriptorProto& e);
    SchemaField field(const google::protobuf::FieldDescriptorProto& field, const std::string& scope);
    void extensions(const std::string& scope,
                    const google::protobuf::RepeatedPtrField<google::protobuf::FieldDescriptorProto>& list);
    // Points the field at the type a descriptor names: a full name (".pkg.Msg") as it is, a
    // relative one as protobuf scopes it, from `scope` outwards.
    void bind(SchemaField& field, const std::string& name, const std::string& scope);

    SchemaStore& store_;
    bool proto3_ = false;
};

} // namespace pb
