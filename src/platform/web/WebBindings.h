#pragma once

namespace lua {
class Binder;
}

namespace web {

// Binds the web fetch into the binder's current module (the engine module) as WebFetch:
// WebFetch.New(url), isDone, error (nil on success), text, bytes, assetBundle, Dispose(). A fetch
// is an operation scripts wait on with Yield (coroutine.www).
class WebBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace web
