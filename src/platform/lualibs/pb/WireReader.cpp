#include "platform/lualibs/pb/WireReader.h"

#include <algorithm>
#include <string>

#include "platform/lualibs/pb/WireError.h"

namespace pb {

void WireReader::fail(const char* what, std::size_t at) const {
    throw WireError(what, at);
}

std::optional<std::uint64_t> WireReader::varint() {
    if (pos_ == end_) return std::nullopt;
    const std::size_t start = pos_;
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        // The first byte is known to exist, so this catches an end of the view between bytes; the
        // error names where the varint began.
        if (pos_ == end_) fail("truncated varint", start);
        const auto byte = static_cast<unsigned char>(bytes_[pos_++]);
        // Groups of seven bits come lowest first: AC 02 gives 0x2C | (2 << 7) = 44 + 256 = 300.
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            // The tenth byte may carry only the top bit of a 64-bit value.
            if (shift == 63 && byte > 1) fail("varint too long", start);
            return value;
        }
    }
    // Reached when ten bytes in a row had the continuation bit set.
    fail("varint too long", start);
}

std::optional<std::uint32_t> WireReader::fixed32() {
    if (pos_ == end_) return std::nullopt;
    if (remaining() < 4) fail("truncated fixed32", pos_);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return value;
}

std::optional<std::uint64_t> WireReader::fixed64() {
    if (pos_ == end_) return std::nullopt;
    if (remaining() < 8) fail("truncated fixed64", pos_);
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return value;
}

std::optional<std::string_view> WireReader::lengthDelimited() {
    const std::size_t start = pos_;
    const std::optional<std::uint64_t> length = varint();
    if (!length) return std::nullopt;
    // Compared as 64-bit before the cast and the addition, so a huge length can't wrap around and
    // pass.
    if (*length > remaining()) fail("length runs past the end of the data", start);
    const std::string_view run = bytes_.substr(pos_, static_cast<std::size_t>(*length));
    pos_ += run.size();
    return run;
}

std::optional<std::string_view> WireReader::raw(std::size_t count) {
    if (pos_ == end_) return std::nullopt;
    if (count > remaining()) fail("sub string runs past the end of the data", pos_);
    const std::string_view run = bytes_.substr(pos_, count);
    pos_ += run.size();
    return run;
}

bool WireReader::enter() {
    const std::size_t start = pos_;
    const std::optional<std::uint64_t> length = varint();
    if (!length) return false;
    if (*length > remaining()) fail("length runs past the end of the data", start);
    // The saved position is the end of the run, not the current one, so leave() skips whatever the
    // caller left unread inside.
    outer_.push_back({pos_ + static_cast<std::size_t>(*length), start_, end_});
    start_ = pos_;
    end_ = pos_ + static_cast<std::size_t>(*length);
    return true;
}

void WireReader::enterRange(std::size_t from, std::size_t to) {
    from = std::clamp(from, start_, end_);
    // Clamped against the already clamped `from`, so a reversed range becomes an empty view
    // instead of one with its end before its start.
    to = std::clamp(to, from, end_);
    outer_.push_back({pos_, start_, end_});
    pos_ = start_ = from;
    end_ = to;
}

bool WireReader::leave() {
    if (outer_.empty()) return false;
    pos_ = outer_.back().position;
    start_ = outer_.back().start;
    end_ = outer_.back().end;
    outer_.pop_back();
    return true;
}

WireReader::View WireReader::view(std::size_t level) const {
    // outer_[0] is the whole data once a view has been entered. Level 0 and levels past the stack
    // fall through to the current view.
    if (level >= 1 && level <= outer_.size()) return outer_[level - 1];
    return {pos_, start_, end_};
}

void WireReader::moveTo(std::size_t offset) { pos_ = std::clamp(offset, start_, end_); }

} // namespace pb
