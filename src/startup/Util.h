#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace startup {

// Helpers for the scripts: the MD5 digest of a file and the restart of the script host.
class Util {
public:
    // Lower-case hexadecimal MD5 of the whole file at `file` (a file-system path). Throws
    // std::runtime_error("md5file() fail, error:" + cause) when the file cannot be read.
    static std::string md5file(const std::string& file);
    // Restarts the scripts of `engine`'s script host; throws when it has none.
    static void ReStart(engine::Engine& engine);
};

} // namespace startup
