#pragma once
#include <google/protobuf/descriptor.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pb {

// Finds where wire data stops being a valid message of a type, for error messages: libprotobuf's
// parser only says that it failed, scripts want to know where and why.
class WireScanner {
public:
    struct Fault {
        bool found = false;
        std::size_t position = 0;  // 0-based offset of the element at fault
        std::string what;
    };

    static Fault firstFault(const google::protobuf::Descriptor* type, std::string_view bytes);

    // The nesting bound libprotobuf's parser enforces, and ours with it.
    static constexpr int kMaxDepth = 100;
};

} // namespace pb
