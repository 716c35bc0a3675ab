#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bundle {

// What the pages of an Ogg Vorbis file tell before a decoder reads them: the format of its
// streams (a file may chain several one after the other), pages that are damaged or missing, an
// end that was cut off. A last page cut short is mended: its whole packets go into a page of their
// own, so that what was written decodes (a short clip cut anywhere would otherwise hold nothing).
//
// Throws std::runtime_error with the reason when nothing can play: no Ogg pages, no Vorbis stream,
// Vorbis headers that are damaged or cut off, or chained streams whose format changes (a clip has
// one format).
class OggVorbisScan {
public:
    explicit OggVorbisScan(const std::string& bytes);

    int channels() const { return channels_; }
    long rate() const { return rate_; }
    // Sample frames the pages' positions give (all chained streams), damaged or not.
    std::int64_t pageSamples() const { return pageSamples_; }
    // Pages missing by their numbers, and bytes that were no page (damage).
    std::int64_t lostPages() const { return lostPages_; }
    std::size_t skippedBytes() const { return skippedBytes_; }
    bool damaged() const { return lostPages_ > 0 || skippedBytes_ > 0; }
    // The last stream has no end page: the file was cut.
    bool cut() const { return cut_; }
    // Whole packets kept from a last page cut short.
    int keptPackets() const { return keptPackets_; }
    // The bytes a decoder reads: mended ones when the file's end was cut inside a page.
    const std::string& bytesToDecode(const std::string& original) const { return mended_ ? *mended_ : original; }

private:
    int channels_ = 0;
    long rate_ = 0;
    std::int64_t pageSamples_ = 0;
    std::int64_t lostPages_ = 0;
    std::size_t skippedBytes_ = 0;
    bool cut_ = false;
    int keptPackets_ = 0;
    std::optional<std::string> mended_;
};

} // namespace bundle
