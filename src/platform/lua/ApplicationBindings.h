#pragma once

namespace lua {

class Binder;

// Binds the application and device into the binder's current module (the engine module):
// Application (with its log handler), Screen, ScreenSleep, Time and StoredSettings.
class ApplicationBindings {
public:
    static void Register(Binder& binder);
};

} // namespace lua
