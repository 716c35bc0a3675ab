#pragma once

namespace lua {
class Binder;
}

namespace net {

// The scripts' view of ByteBuffer: "New" (empty for writing, or over a Lua string or byte array
// for reading), the write and read operations, ToBytes, Flush and Close. Misuse (a read past the
// end, a write on a reading buffer, use after Close, ...) raises a Lua error with its text.
class ByteBufferWrap {
public:
    // Binds the class into the binder's current module.
    static void Register(lua::Binder& binder);
};

} // namespace net
