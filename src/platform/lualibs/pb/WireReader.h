#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pb {

// Reads protobuf wire data by hand over bytes it does not own. A read at the very end of the
// current view yields nothing; a value cut short or malformed throws WireError naming the byte
// position. enter() narrows the view to a length-delimited
// run, leave() goes back to the outer view just past that run.
class WireReader {
public:
    explicit WireReader(std::string_view bytes) : bytes_(bytes), end_(bytes.size()) {}

    std::optional<std::uint64_t> varint();
    std::optional<std::uint32_t> fixed32();
    std::optional<std::uint64_t> fixed64();
    std::optional<std::string_view> lengthDelimited();
    // Up to `count` raw bytes (fewer when the view ends first); nothing at the end.
    std::optional<std::string_view> raw(std::size_t count);

    bool enter();
    bool leave();
    std::size_t level() const { return outer_.size(); }

    std::size_t position() const { return pos_; }  // 0-based offset in the whole data
    std::size_t viewStart() const { return start_; }
    std::size_t viewEnd() const { return end_; }
    std::size_t remaining() const { return end_ - pos_; }
    // Moves to a 0-based offset in the whole data that lies within the current view.
    void seek(std::size_t offset);
    std::string_view data() const { return bytes_; }

private:
    [[noreturn]] void fail(const char* what, std::size_t at) const;

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    std::size_t end_;
    std::vector<std::pair<std::size_t, std::size_t>> outer_;  // start and end of each outer view
};

} // namespace pb
