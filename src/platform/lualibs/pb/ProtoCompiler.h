#pragma once
#include <google/protobuf/descriptor.pb.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// Turns .proto source into file descriptors with every type name resolved to its full name, by
// libprotobuf's parser and descriptor pool. Imports resolve against the files remembered so far
// (everything loaded under a name) and against libprotobuf's own files (descriptor.proto and the
// well-known types); imports and types found nowhere are tolerated and stay names, which resolve
// once a file defining them is loaded.
class ProtoCompiler {
public:
    struct Result {
        bool ok = true;
        std::string message;
        // The compiled file first, then the files of libprotobuf's own it imports.
        std::vector<google::protobuf::FileDescriptorProto> files;
    };

    Result compile(std::string_view text, const std::string& fileName) const;

    // Brackets of any kind nested deeper than this are refused before the parser sees the text:
    // its recursion would overflow the stack long before it gave up by itself.
    static constexpr int kMaxNesting = 200;
    // A file loaded under its name, for later imports of it; a file of the same name replaces it.
    void remember(const google::protobuf::FileDescriptorProto& file);
    void forget() { files_.clear(); }

private:
    // "name:line:column: ..." where the text first nests deeper than kMaxNesting; "" when it never does.
    static std::string nestingFault(std::string_view text, const std::string& fileName);

    std::map<std::string, google::protobuf::FileDescriptorProto> files_;
};

} // namespace pb
