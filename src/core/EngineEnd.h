#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace core {

// Work to do when the running engine is destroyed, for state kept outside it (the singletons'
// instances). The actions run once, after the engine's scene objects are gone, the last recorded
// first. Main thread only.
class EngineEnd {
public:
    // Records `action` under `key` with the running engine; without an engine nothing is recorded.
    // A key already recorded with this engine keeps its first action.
    static void atEndOfRunningEngine(const void* key, std::function<void()> action);

    EngineEnd() = default;
    ~EngineEnd();
    EngineEnd(const EngineEnd&) = delete;
    EngineEnd& operator=(const EngineEnd&) = delete;

private:
    std::vector<std::pair<const void*, std::function<void()>>> actions_;
};

} // namespace core
