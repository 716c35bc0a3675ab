#pragma once
#include <google/protobuf/descriptor.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pb {

// Finds where wire data stops being a valid message of a type: libprotobuf's parser only says
// that a descriptor set failed to parse, pb.load reports where.
class WireScanner {
public:
    struct Fault {
        bool found = false;
        std::size_t position = 0;  // 0-based offset of the element at fault
        std::string what;
    };

    static Fault firstFault(const google::protobuf::Descriptor* type, std::string_view bytes);

    // The nesting bound libprotobuf's parser enforces, and our encoder and decoder with it.
    static constexpr int kMaxDepth = 100;
};

} // namespace pb
