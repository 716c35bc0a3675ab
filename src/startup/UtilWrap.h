#pragma once

namespace lua {
class Binder;
}

// Util for scripts: Util.md5file(path) and Util.ReStart().
class UtilWrap {
public:
    static void Register(lua::Binder& binder);
};
