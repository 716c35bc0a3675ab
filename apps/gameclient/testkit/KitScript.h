#pragma once

namespace testkit {

// testkit.lua beside this file, embedded at build time: the kit's Lua side.
class KitScript {
public:
    static const char* source();
};

} // namespace testkit
