#pragma once
#include <string_view>

namespace engine {
class Object;
}

namespace core {

// The framework's log front: each call passes its message unchanged to the engine's log at its
// level. The context object, when given, is named after the message as the engine links it.
class DebugUtil {
public:
    static void Log(std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
};

} // namespace core
