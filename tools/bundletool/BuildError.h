#pragma once
#include <stdexcept>

namespace bundletool {

// A fault of the input or the output folder, told to the user as it stands.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace bundletool
