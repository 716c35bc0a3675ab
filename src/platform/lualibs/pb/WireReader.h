#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pb {

// Reads protobuf wire data by hand over bytes it does not own. A read at the very end of the
// current view yields nothing; a value cut short or malformed throws WireError naming the byte
// position. Views nest: enter() narrows the view to a length-delimited run (leaving it resumes
// after the run), enterRange() to a range of the current view (leaving it resumes where reading
// was).
class WireReader {
public:
    explicit WireReader(std::string_view bytes) : bytes_(bytes), end_(bytes.size()) {}

    std::optional<std::uint64_t> varint();
    std::optional<std::uint32_t> fixed32();
    std::optional<std::uint64_t> fixed64();
    std::optional<std::string_view> lengthDelimited();
    // Exactly `count` raw bytes; nothing at the end; an error when fewer are left.
    std::optional<std::string_view> raw(std::size_t count);

    // False at the end of the view.
    bool enter();
    // [from, to) as offsets in the whole data, within the current view.
    void enterRange(std::size_t from, std::size_t to);
    bool leave();
    // Views entered and not left; the whole data alone is level 1.
    std::size_t level() const { return outer_.size() + 1; }

    struct View {
        std::size_t position, start, end;  // 0-based offsets in the whole data, end exclusive
    };
    // The view at a level (1 = the whole data); for outer views, the position where reading
    // resumes after leaving the inner ones.
    View view(std::size_t level) const;

    std::size_t position() const { return pos_; }  // 0-based offset in the whole data
    std::size_t viewStart() const { return start_; }
    std::size_t viewEnd() const { return end_; }
    std::size_t remaining() const { return end_ - pos_; }
    // Moves to an offset in the whole data, held within the current view.
    void moveTo(std::size_t offset);
    std::string_view data() const { return bytes_; }

private:
    [[noreturn]] void fail(const char* what, std::size_t at) const;

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    std::size_t end_;
    std::vector<View> outer_;  // each outer view, with the position to resume at
};

} // namespace pb
