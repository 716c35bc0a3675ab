#pragma once
#include <lua.hpp>

#include <string>
#include <string_view>

#include "platform/lualibs/pb/WireReader.h"

namespace pb {

// What a pb.slice userdata holds: its own copy of the bytes and a reader over them.
class SliceData {
public:
    static constexpr const char* kTypeName = "pb.Slice";

    explicit SliceData(std::string_view bytes) : bytes_(bytes), reader_(bytes_) {}
    SliceData(const SliceData&) = delete;
    SliceData& operator=(const SliceData&) = delete;

    WireReader& reader() { return reader_; }
    const WireReader& reader() const { return reader_; }
    // The bytes from the read position to the end of the current view.
    std::string_view unread() const { return std::string_view(bytes_).substr(reader_.position(), reader_.remaining()); }
    // Starts over on other bytes (a copy of them).
    void reset(std::string_view bytes);

    // The slice at `index`, or nullptr when the value is no slice.
    static SliceData* test(lua_State* L, int index);

private:
    std::string bytes_;
    WireReader reader_;
};

} // namespace pb
