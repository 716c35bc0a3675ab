#pragma once

namespace lua {
class Binder;
}

namespace http {

// The scripts' view of the HTTP client: HttpUtil's requests, its `Instance` and its time-outs.
class HttpUtilWrap {
public:
    // Binds the class into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace http
