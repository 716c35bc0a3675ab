#include "core/DebugUtil.h"

#include "platform/engine/Log.h"

namespace core {

// The context only links the entry to an object in an editor; our log has no such link, so the
// message goes out unchanged either way.
void DebugUtil::Log(std::string_view message, const engine::Object*) { engine::Log::info(message); }

void DebugUtil::LogWarning(std::string_view message, const engine::Object*) { engine::Log::warning(message); }

void DebugUtil::LogError(std::string_view message, const engine::Object*) { engine::Log::error(message); }

} // namespace core
