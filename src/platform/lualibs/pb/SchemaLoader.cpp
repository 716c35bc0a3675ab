/*
 * Walks a parsed file descriptor, turns its messages and enums into SchemaType objects published
 * in the store, and then hands over the extensions. Type names in fields become pointers to store
 * slots, which may still be empty, so a field can refer to a type that is loaded later. The syntax
 * flag is set at the start of load because the later steps read it. Scopes are either empty or
 * start with a dot.
 */
#include "platform/lualibs/pb/SchemaLoader.h"

#include <memory>

namespace gp = google::protobuf;

namespace pb {

// A relative name gets its innermost candidate in ref and the wider ones in outerRefs, nearest
// first. With scope ".pkg.Outer" and name "Msg", ref is the slot of ".pkg.Outer.Msg", and
// outerRefs hold those of ".pkg.Msg" and ".Msg". Slots are made for all of these, loaded or not.
void SchemaLoader::bind(SchemaField& f, const std::string& name, const std::string& scope) {
    if (!name.empty() && name.front() == '.') {
        f.typeName = name;
        f.ref = &store_.slot(name);
        return;
    }
    f.typeName = scope + "." + name;
    f.ref = &store_.slot(f.typeName);
    for (std::string outer = scope; !outer.empty();) {
        // This needs the scope's leading dot: rfind then finds one each round, and the loop ends
        // at the empty string.
        outer.erase(outer.rfind('.'));
        f.outerRefs.push_back(&store_.slot(outer + "." + name));
    }
}

void SchemaLoader::load(const gp::FileDescriptorProto& file) {
    proto3_ = file.syntax() == "proto3";
    const std::string scope = file.package().empty() ? std::string() : "." + file.package();
    for (const gp::EnumDescriptorProto& e : file.enum_type()) enumType(scope, e);
    for (const gp::DescriptorProto& m : file.message_type()) message(scope, m);
    // Extensions last, so that extended types of the same file are there to take them.
    extensions(scope, file.extension());
    // Messages can declare extensions too. The lambda takes itself as an argument in order to
    // recurse, and each message's full name is the scope for what it contains.
    auto nested = [this](const std::string& outer, const gp::DescriptorProto& m, auto& self) -> void {
        const std::string name = outer + "." + m.name();
        extensions(name, m.extension());
        for (const gp::DescriptorProto& inner : m.nested_type()) self(name, inner, self);
    };
    for (const gp::DescriptorProto& m : file.message_type()) nested(scope, m, nested);
}

void SchemaLoader::enumType(const std::string& scope, const gp::EnumDescriptorProto& e) {
    auto type = std::make_unique<SchemaType>(scope + "." + e.name(), true, false, proto3_);
    for (const gp::EnumValueDescriptorProto& value : e.value()) {
        // An enum value is kept as a field that has just a name and a number.
        SchemaField f;
        f.name = value.name();
        f.number = value.number();
        type->addField(std::move(f));
    }
    store_.publish(std::move(type));
}

void SchemaLoader::message(const std::string& scope, const gp::DescriptorProto& m) {
    const std::string name = scope + "." + m.name();
    auto type = std::make_unique<SchemaType>(name, false, m.options().map_entry(), proto3_);
    // Fields refer to oneofs by position, counted from 1: field() stores oneof_index 0 as 1.
    for (const gp::OneofDescriptorProto& oneof : m.oneof_decl()) type->addOneof(oneof.name());
    for (const gp::FieldDescriptorProto& f : m.field()) type->addField(field(f, name));
    store_.publish(std::move(type));
    for (const gp::EnumDescriptorProto& e : m.enum_type()) enumType(name, e);
    for (const gp::DescriptorProto& inner : m.nested_type()) message(name, inner);
}

SchemaField SchemaLoader::field(const gp::FieldDescriptorProto& proto, const std::string& scope) {
    SchemaField f;
    f.name = proto.name();
    f.number = proto.number();
    // None records that the descriptor names a type without saying its kind. The cast needs
    // FieldType to be numbered as in descriptor.proto.
    f.type = proto.has_type() ? static_cast<FieldType>(proto.type()) : FieldType::None;
    f.repeated = proto.label() == gp::FieldDescriptorProto::LABEL_REPEATED;
    if (proto.options().has_packed()) f.packedOption = proto.options().packed();
    f.proto3Optional = proto.proto3_optional();
    // The synthetic oneof of a proto3 optional field is no oneof that scripts see.
    if (proto.has_oneof_index() && !f.proto3Optional) f.oneof = proto.oneof_index() + 1;
    if (proto.has_type_name() && (f.type == FieldType::None || f.type == FieldType::Message ||
                                  f.type == FieldType::Enum || f.type == FieldType::Group)) {
        bind(f, proto.type_name(), scope);
    }
    if (proto.has_default_value()) f.defaultText = proto.default_value();
    return f;
}

void SchemaLoader::extensions(const std::string& scope, const gp::RepeatedPtrField<gp::FieldDescriptorProto>& list) {
    for (const gp::FieldDescriptorProto& proto : list) {
        if (!proto.has_extendee()) continue;
        // The scope is where the extension is written, since its type name resolves from there and
        // not from the extended message.
        SchemaField f = field(proto, scope);
        f.oneof = 0;
        // An extended type must be known now: a relative name is taken at the scope it is in.
        const std::string& extendee = proto.extendee();
        store_.addExtension(!extendee.empty() && extendee.front() == '.' ? extendee : scope + "." + extendee, std::move(f));
    }
}

} // namespace pb
