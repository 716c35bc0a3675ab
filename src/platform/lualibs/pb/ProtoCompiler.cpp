#include "platform/lualibs/pb/ProtoCompiler.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <set>
#include <utility>

namespace gp = google::protobuf;

namespace pb {

namespace {

class BuildErrors : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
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

// A field naming a type the pool only made up a placeholder for: the placeholder's name and kind
// are guesses, so the field keeps the name as written (to be resolved from its scope once the
// type is loaded) and the loaded type shall decide whether it is a message or an enum.
void keepWrittenName(const gp::FieldDescriptor* field, const gp::FieldDescriptorProto& written,
                     gp::FieldDescriptorProto* proto) {
    const bool guessed = (field->message_type() != nullptr && field->message_type()->is_placeholder()) ||
                         (field->enum_type() != nullptr && field->enum_type()->is_placeholder());
    if (guessed) {
        proto->clear_type();
        proto->set_type_name(written.type_name());
    }
    if (field->is_extension() && field->containing_type()->is_placeholder()) proto->set_extendee(written.extendee());
}

void keepWrittenNames(const gp::Descriptor* message, const gp::DescriptorProto& written, gp::DescriptorProto* proto) {
    for (int i = 0; i < message->field_count(); ++i) {
        keepWrittenName(message->field(i), written.field(i), proto->mutable_field(i));
    }
    for (int i = 0; i < message->extension_count(); ++i) {
        keepWrittenName(message->extension(i), written.extension(i), proto->mutable_extension(i));
    }
    for (int i = 0; i < message->nested_type_count(); ++i) {
        keepWrittenNames(message->nested_type(i), written.nested_type(i), proto->mutable_nested_type(i));
    }
}

// The built file as a descriptor with its names resolved; `written` is what was parsed, for the
// names that did not resolve (nullptr for files that have none of those).
gp::FileDescriptorProto resolvedProto(const gp::FileDescriptor* file, const gp::FileDescriptorProto* written) {
    gp::FileDescriptorProto proto;
    file->CopyTo(&proto);
    if (written == nullptr) return proto;
    for (int i = 0; i < file->message_type_count(); ++i) {
        keepWrittenNames(file->message_type(i), written->message_type(i), proto.mutable_message_type(i));
    }
    for (int i = 0; i < file->extension_count(); ++i) {
        keepWrittenName(file->extension(i), written->extension(i), proto.mutable_extension(i));
    }
    return proto;
}

} // namespace

void ProtoCompiler::remember(const gp::FileDescriptorProto& file) {
    if (!file.name().empty()) files_[file.name()] = file;
}

std::string ProtoCompiler::nestingFault(std::string_view text, const std::string& fileName) {
    int depth = 0;
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/'); ++i) {
                if (text[i] == '\n') ++line, lineStart = i + 1;
            }
            ++i;
        } else if (c == '"' || c == '\'') {
            // Escapes cannot hide the closing quote; a string never spans lines.
            while (i + 1 < text.size() && text[i + 1] != c && text[i + 1] != '\n') i += text[i + 1] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '{' || c == '[' || c == '(' || c == '<') {
            if (++depth > kMaxNesting) {
                return fileName + ":" + std::to_string(line) + ":" + std::to_string(i - lineStart + 1) +
                       ": nested deeper than " + std::to_string(kMaxNesting) + " levels";
            }
        } else if ((c == '}' || c == ']' || c == ')' || c == '>') && depth > 0) {
            --depth;
        }
    }
    return {};
}

ProtoCompiler::Result ProtoCompiler::compile(std::string_view text, const std::string& fileName) const {
    if (std::string fault = nestingFault(text, fileName); !fault.empty()) return {false, std::move(fault), {}};
    gp::io::ArrayInputStream input(text.data(), static_cast<int>(text.size()));
    ParseErrors parseErrors(fileName);
    gp::io::Tokenizer tokenizer(&input, &parseErrors);
    gp::compiler::Parser parser;
    parser.RecordErrorsTo(&parseErrors);
    gp::FileDescriptorProto file;
    if (!parser.Parse(&tokenizer, &file) || !parseErrors.text.empty()) {
        return {false, parseErrors.text.empty() ? fileName + ": does not parse" : parseErrors.text, {}};
    }
    file.set_name(fileName);

    // The new file goes in first: where it defines a type that a remembered file defines too, the
    // remembered file is left out rather than the new one refused.
    gp::SimpleDescriptorDatabase loaded;
    loaded.Add(file);
    for (const auto& [name, remembered] : files_) {
        if (name != fileName) loaded.Add(remembered);
    }
    gp::DescriptorPoolDatabase builtIn(*gp::DescriptorPool::generated_pool());
    gp::MergedDescriptorDatabase merged(&loaded, &builtIn);
    BuildErrors buildErrors;
    gp::DescriptorPool pool(&merged, &buildErrors);
    pool.AllowUnknownDependencies();
    const gp::FileDescriptor* built = pool.FindFileByName(fileName);
    if (built == nullptr) {
        return {false, buildErrors.text.empty() ? fileName + ": does not build" : buildErrors.text, {}};
    }

    Result result;
    result.files.push_back(resolvedProto(built, &file));
    // Imports that only libprotobuf has (google/protobuf/*.proto) come along, so that their types
    // are there to encode and decode.
    std::set<std::string> seen;
    auto addImports = [&](const gp::FileDescriptor* f, auto& self) -> void {
        for (int i = 0; i < f->dependency_count(); ++i) {
            const gp::FileDescriptor* dep = f->dependency(i);
            if (dep->is_placeholder() || files_.count(dep->name()) != 0 || !seen.insert(dep->name()).second) continue;
            if (gp::DescriptorPool::generated_pool()->FindFileByName(dep->name()) == nullptr) continue;
            result.files.push_back(resolvedProto(dep, nullptr));
            self(dep, self);
        }
    };
    addImports(built, addImports);
    return result;
}

} // namespace pb
