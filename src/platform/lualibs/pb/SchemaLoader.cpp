/*
 * Walks a file descriptor and publishes its enums and messages to the store under full names with
 * a leading dot, then attaches the extensions. Scopes are either empty or start with a dot, and
 * grow by one name per nesting level; the loops that strip them from the right depend on that
 * form. References become store slots, so a field can point at a type that has yet to be loaded.
 */
#include "platform/lualibs/pb/SchemaLoader.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gp = google::protobuf;

namespace pb {

// A relative name may turn out to live in several places, so a slot is taken for each. For "Item"
// in scope ".pkg.Msg", ref is ".pkg.Msg.Item" and outerRefs are ".pkg.Item" and ".Item", innermost
// first.
void SchemaLoader::bind(SchemaField& f, const std::string& name, const std::string& scope) {
    if (!name.empty() && name.front() == '.') {
        f.typeName = name;
        f.ref = &store_.slot(name);
        return;
    }
    f.typeName = scope + "." + name;
    f.ref = &store_.slot(f.typeName);
    for (std::string outer = scope; !outer.empty();) {
        outer.erase(outer.rfind('.'));
        f.outerRefs.push_back(&store_.slot(outer + "." + name));
    }
}

void SchemaLoader::load(const gp::FileDescriptorProto& file) {
    // Set before any type is built, since enumType and message pass it on to each SchemaType.
    proto3_ = file.syntax() == "proto3";
    const std::string scope = file.package().empty() ? std::string() : "." + file.package();
    for (const gp::EnumDescriptorProto& e : file.enum_type()) enumType(scope, e);
    for (const gp::DescriptorProto& m : file.message_type()) message(scope, m);
    // Extensions last, so that extended types of the same file are there to take them.
    extensions(scope, file.extension());
    // Repeats the walk over nested messages just for their extensions, whose names are resolved
    // from the message that declares them. The lambda receives itself as `self` in order to
    // recurse.
    auto nested = [this](const std::string& outer, const gp::DescriptorProto& m, auto& self) -> void {
        const std::string name = outer + "." + m.name();
        extensions(name, m.extension());
        for (const gp::DescriptorProto& inner : m.nested_type()) self(name, inner, self);
    };
    for (const gp::DescriptorProto& m : file.message_type()) nested(scope, m, nested);
}

// Enum values are stored as fields, with just a name and a number.
void SchemaLoader::enumType(const std::string& scope, const gp::EnumDescriptorProto& e) {
    auto type = std::make_unique<SchemaType>(scope + "." + e.name(), true, false, proto3_);
    for (const gp::EnumValueDescriptorProto& value : e.value()) {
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
    // Every declared oneof is added, synthetic ones too, so that positions keep matching the
    // descriptor's oneof_index.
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
    // A descriptor may name a type without saying whether it is a message or an enum; None leaves
    // that to the type found through the slot.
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
        SchemaField f = field(proto, scope);
        // The extension joins another type, where a oneof position from the declaring side would
        // have no meaning.
        f.oneof = 0;
        const std::string& extendee = proto.extendee();
        if (!extendee.empty() && extendee.front() == '.') {
            store_.addExtension(extendee, std::move(f));
            continue;
        }
        // A relative name (the extended type was not loaded when the file was compiled): the
        // innermost scope that has the type now, or, while none has it, each scope it may arrive in.
        std::vector<std::string> candidates;
        // For scope ".a.b" and extendee "M" this gives ".a.b.M", ".a.M" and ".M". The test for an
        // empty scope comes before the erase, which needs a dot to find.
        for (std::string outer = scope;; outer.erase(outer.rfind('.'))) {
            candidates.push_back(outer + "." + extendee);
            if (outer.empty()) break;
        }
        const auto loaded = std::find_if(candidates.begin(), candidates.end(),
                                         [this](const std::string& name) { return store_.type(name) != nullptr; });
        if (loaded != candidates.end()) {
            store_.addExtension(*loaded, std::move(f));
        } else {
            // Each candidate gets its own copy, so `f` is not moved from here.
            for (const std::string& name : candidates) store_.addExtension(name, f);
        }
    }
}

} // namespace pb
