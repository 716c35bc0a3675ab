/*
 * Walks raw protobuf bytes alongside a descriptor and turns the first structural fault into a byte
 * position and a text. message() loops over tags, and field() reads the value behind each one,
 * going back into message() for embedded messages, while groups recurse from message() itself. One
 * reader is shared by the whole walk, its view narrowing around each length-delimited message.
 * Faults travel as WireError, thrown here or by the reader, until firstFault catches them.
 */
#include "platform/lualibs/pb/WireScanner.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/wire_format_lite.h>

#include <optional>

#include "platform/lualibs/pb/WireError.h"
#include "platform/lualibs/pb/WireReader.h"

namespace gp = google::protobuf;

namespace pb {

namespace {

class Scan {
public:
    explicit Scan(std::string_view bytes) : reader_(bytes) {}

    // Walks one message up to the end of the reader's current view. `endGroup` is the field
    // number of the group being read, or 0 for a length-delimited message or the top level.
    void message(const gp::Descriptor* type, int depth, std::uint32_t endGroup);

private:
    [[noreturn]] static void fault(std::size_t at, const std::string& what) { throw WireError(what, at); }
    void field(const gp::FieldDescriptor* field, std::uint32_t wireType, std::size_t at, int depth);
    void packed(const gp::FieldDescriptor* field, std::string_view run, std::size_t at);

    WireReader reader_;
};

void Scan::message(const gp::Descriptor* type, int depth, std::uint32_t endGroup) {
    // The top level is depth 0, so a message at depth 100 is still accepted and one at depth 101
    // is refused. The bound also limits the recursion of this walk.
    if (depth > WireScanner::kMaxDepth) fault(reader_.position(), "messages nested too deep");
    while (true) {
        const std::size_t at = reader_.position();
        const std::optional<std::uint64_t> tag = reader_.varint();
        // Running out of bytes is the normal end of a top-level or length-delimited message, but a
        // group ends only with its own end tag.
        if (!tag) {
            if (endGroup != 0) fault(at, "group not closed");
            return;
        }
        // The low three bits of a tag are the wire type and the rest is the field number: tag 18
        // is field 2 with wire type 2.
        const std::uint64_t number = *tag >> 3;
        const auto wireType = static_cast<std::uint32_t>(*tag & 7);
        if (number == 0 || number > 536870911) fault(at, "invalid field number " + std::to_string(number));
        // Field number 0 was refused above, so an end tag met with endGroup 0 can never match.
        if (wireType == 4) {
            if (number != endGroup) fault(at, "unexpected end of group " + std::to_string(number));
            return;
        }
        const gp::FieldDescriptor* known =
            type == nullptr ? nullptr : type->FindFieldByNumber(static_cast<int>(number));
        field(known, wireType, at, depth);
        // field() reads nothing for a group start. The group's fields follow in the same view, so
        // they are walked without enter(). A group that the descriptor doesn't know as one is
        // walked with a null type, which checks structure only.
        if (wireType == 3) {
            const gp::Descriptor* groupType = known != nullptr && known->type() == gp::FieldDescriptor::TYPE_GROUP
                                                  ? known->message_type()
                                                  : nullptr;
            message(groupType, depth + 1, static_cast<std::uint32_t>(number));
        }
    }
}

// `at` is the offset of the tag, so a value that is absent altogether is reported at its tag,
// while one cut short is reported by the reader itself.
void Scan::field(const gp::FieldDescriptor* known, std::uint32_t wireType, std::size_t at, int depth) {
    const std::string name = known == nullptr ? "field" : "field '" + known->name() + "'";
    switch (wireType) {
    case 0:
        if (!reader_.varint()) fault(at, "value of " + name + " missing");
        return;
    case 1:
        if (!reader_.fixed64()) fault(at, "value of " + name + " missing");
        return;
    case 5:
        if (!reader_.fixed32()) fault(at, "value of " + name + " missing");
        return;
    case 3:
        return;
    case 2:
        break;
    default:
        fault(at, "invalid wire type " + std::to_string(wireType));
    }
    if (known != nullptr && known->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
        if (!reader_.enter()) fault(at, "length of " + name + " missing");
        message(known->message_type(), depth + 1, 0);
        // Resumes behind the submessage. A fault skips this, which does no harm because the whole
        // Scan is dropped with the exception.
        reader_.leave();
        return;
    }
    const std::optional<std::string_view> run = reader_.lengthDelimited();
    if (!run) fault(at, "length of " + name + " missing");
    if (known == nullptr) return;
    // The run is a view into the reader's own bytes, so the pointer difference is its offset in
    // the whole data.
    const auto runAt = static_cast<std::size_t>(run->data() - reader_.data().data());
    if (known->type() == gp::FieldDescriptor::TYPE_STRING &&
        known->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 &&
        !gp::internal::IsStructurallyValidUTF8(run->data(), static_cast<int>(run->size()))) {
        fault(runAt, "invalid UTF-8 in " + name);
    }
    // Asks whether the type can be packed, not whether the field was declared so, because parsers
    // accept both forms.
    if (known->is_packable()) packed(known, *run, runAt);
}

void Scan::packed(const gp::FieldDescriptor* known, std::string_view run, std::size_t at) {
    WireReader items(run);
    const std::string name = "packed field '" + known->name() + "'";
    try {
        switch (gp::internal::WireFormatLite::WireTypeForFieldType(
            static_cast<gp::internal::WireFormatLite::FieldType>(known->type()))) {
        case gp::internal::WireFormatLite::WIRETYPE_FIXED32:
            if (run.size() % 4 != 0) fault(at, name + " is not a whole number of fixed32 values");
            return;
        case gp::internal::WireFormatLite::WIRETYPE_FIXED64:
            if (run.size() % 8 != 0) fault(at, name + " is not a whole number of fixed64 values");
            return;
        default:
            // varint() yields nothing at the exact end of the run, which ends the loop.
            while (items.varint()) {
            }
        }
    } catch (const WireError& error) {
        fault(at + error.position(), "truncated varint in " + name);
    }
}

} // namespace

WireScanner::Fault WireScanner::firstFault(const gp::Descriptor* type, std::string_view bytes) {
    try {
        Scan(bytes).message(type, 0, 0);
    } catch (const WireError& error) {
        return {true, error.position(), error.what()};
    }
    // The walk checks structure only. Data it accepts can still fail to parse, for example over a
    // missing required field, hence the general text.
    return {false, 0, "data does not form a valid message"};
}

} // namespace pb
