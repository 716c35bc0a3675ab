#pragma once
#include <memory>

#include "core/EngineEnd.h"

namespace core {

// The lazily created single instance of a plain class. T derives from Singleton<T>; an object
// made directly is a separate object, never the single instance. Main thread only: no lock.
// The instance is shared: scripts' handles to it keep it alive after DestroyInstance, so a handle
// kept across a DestroyInstance still names a live (if no longer single) object.
// An instance made while an engine runs goes with that engine (the application's engine lives as
// long as the program), so that a new engine starts without the old one's instance.
template <class T>
class Singleton {
public:
    static T& GetInstance() { return *SharedInstance(); }
    static std::shared_ptr<T> SharedInstance() {
        if (!_Instance) {
            // A failing constructor leaves the slot empty and passes its error on.
            _Instance = std::make_shared<T>();
            EngineEnd::atEndOfRunningEngine(&_Instance, [] { _Instance.reset(); });
        }
        return _Instance;
    }
    static T& Instance() { return GetInstance(); }
    static void CreateInstance() { SharedInstance(); }
    // Drops the instance; the next GetInstance() creates a new one.
    static void DestroyInstance() { _Instance.reset(); }
    static bool HasInstance() { return static_cast<bool>(_Instance); }

protected:
    Singleton() = default;

private:
    static inline std::shared_ptr<T> _Instance;
};

} // namespace core
