#pragma once
#include <string>

#include "platform/engine/Task.h"

namespace engine {
class Engine;
}

namespace startup {

// Loads "version.txt" or "files.txt" for start-up and restart: the persistent copy when it exists,
// else the built-in one; the location is logged and whatever the fetch gives is stored unchecked
// (empty when it failed).
class ResourceText {
public:
    static engine::Task load(engine::Engine& engine, std::string fileName, std::string& target);
};

} // namespace startup
