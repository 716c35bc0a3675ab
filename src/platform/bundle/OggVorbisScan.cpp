#include "platform/bundle/OggVorbisScan.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bundle {

namespace {

// The fixed part of a page header: "OggS", version, flags, granule position (8 bytes), serial
// number, page number, checksum (4 bytes each), then the number of segments and their lengths.
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentCountAt = 26;
constexpr std::size_t kFixedHeaderBytes = 27;
constexpr unsigned char kEndOfStreamFlag = 0x04;
constexpr int kVorbisHeaders = 3;

// The sync layer of libogg over the whole file, freed on every way out.
class PageSync {
public:
    explicit PageSync(const std::string& bytes) {
        ogg_sync_init(&sync_);
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(bytes.size()));
        if (!buffer) throw std::runtime_error("too large to be read");
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync_, static_cast<long>(bytes.size()));
    }
    ~PageSync() { ogg_sync_clear(&sync_); }
    PageSync(const PageSync&) = delete;
    PageSync& operator=(const PageSync&) = delete;
    // The next page (> 0: its bytes), bytes that are no page (< 0), or 0 at the end.
    long next(ogg_page& page) { return ogg_sync_pageseek(&sync_, &page); }

private:
    ogg_sync_state sync_{};
};

// One logical stream of the file, its packets read for the Vorbis headers and for the samples
// each audio packet makes (which is how a mended page gets its position).
class VorbisLink {
public:
    explicit VorbisLink(int serial) : serial_(serial) {
        ogg_stream_init(&stream_, serial);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisLink() {
        ogg_stream_clear(&stream_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisLink(const VorbisLink&) = delete;
    VorbisLink& operator=(const VorbisLink&) = delete;

    // Takes a page of this stream; returns the samples its whole audio packets make.
    std::int64_t take(ogg_page& page) {
        const long number = ogg_page_pageno(&page);
        if (nextPage_ >= 0 && number > nextPage_) lostPages_ += number - nextPage_;
        nextPage_ = number + 1;
        if (ogg_page_granulepos(&page) >= 0) granule_ = ogg_page_granulepos(&page);
        if (ogg_page_eos(&page)) ended_ = true;
        ogg_stream_pagein(&stream_, &page);
        std::int64_t samples = 0;
        ogg_packet packet;
        for (int got; (got = ogg_stream_packetout(&stream_, &packet)) != 0;) {
            if (got > 0) samples += takePacket(packet);  // a gap (< 0) is counted by the page numbers
        }
        return samples;
    }

    int serial() const { return serial_; }
    bool isVorbis() const { return !notVorbis_; }
    bool headersWhole() const { return headers_ == kVorbisHeaders; }
    bool headersBroken() const { return headersBroken_; }
    int channels() const { return info_.channels; }
    long rate() const { return info_.rate; }
    std::int64_t granule() const { return granule_ < 0 ? 0 : granule_; }
    std::int64_t lostPages() const { return lostPages_; }
    bool ended() const { return ended_; }

private:
    std::int64_t takePacket(ogg_packet& packet) {
        if (notVorbis_ || headersBroken_) return 0;
        if (headers_ < kVorbisHeaders) {
            if (vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0) {
                ++headers_;
            } else if (headers_ == 0) {
                notVorbis_ = true;
            } else {
                headersBroken_ = true;
            }
            return 0;
        }
        // A block overlaps half of the one before: each packet after the first makes a quarter of
        // both blocks' sizes.
        const long block = vorbis_packet_blocksize(&info_, &packet);
        if (block <= 0) return 0;
        const std::int64_t samples = lastBlock_ > 0 ? (lastBlock_ + block) / 4 : 0;
        lastBlock_ = block;
        return samples;
    }

    int serial_;
    ogg_stream_state stream_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    int headers_ = 0;
    bool notVorbis_ = false;
    bool headersBroken_ = false;
    long nextPage_ = -1;
    std::int64_t lostPages_ = 0;
    std::int64_t granule_ = -1;
    long lastBlock_ = 0;
    bool ended_ = false;
};

std::runtime_error cutInHeaders(std::size_t bytes) {
    return std::runtime_error("the file ends inside its Vorbis headers, after " + std::to_string(bytes) +
                              " bytes: there is nothing to play");
}

std::string describe(int channels, long rate) {
    const std::string layout =
        channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
    return layout + " at " + std::to_string(rate) + " Hz";
}

void writeLe(std::string& bytes, std::size_t at, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// The whole packets of a page cut short, as a page of their own that ends the stream; empty when
// not one packet is whole. Its position is left at 0 and its checksum unset.
std::string wholePacketsOf(const std::string& cutPage, int& packets) {
    packets = 0;
    if (cutPage.size() < kFixedHeaderBytes || cutPage.compare(0, 4, "OggS") != 0) return {};
    const auto segments = static_cast<unsigned char>(cutPage[kSegmentCountAt]);
    const std::size_t headerBytes = kFixedHeaderBytes + segments;
    if (cutPage.size() < headerBytes) return {};
    const std::size_t bodyBytes = cutPage.size() - headerBytes;
    std::size_t size = 0, keptSegments = 0, keptBytes = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        size += static_cast<unsigned char>(cutPage[kFixedHeaderBytes + i]);
        if (size > bodyBytes) break;
        if (static_cast<unsigned char>(cutPage[kFixedHeaderBytes + i]) < 255) {
            keptSegments = i + 1;
            keptBytes = size;
            ++packets;
        }
    }
    if (packets == 0) return {};
    std::string page = cutPage.substr(0, kFixedHeaderBytes) + cutPage.substr(kFixedHeaderBytes, keptSegments) +
                       cutPage.substr(headerBytes, keptBytes);
    page[kFlagsAt] = static_cast<char>(page[kFlagsAt] | kEndOfStreamFlag);
    page[kSegmentCountAt] = static_cast<char>(keptSegments);
    writeLe(page, kGranuleAt, 0, 8);
    writeLe(page, kChecksumAt, 0, 4);
    return page;
}

ogg_page viewOf(std::string& page) {
    const auto segments = static_cast<unsigned char>(page[kSegmentCountAt]);
    const std::size_t headerBytes = kFixedHeaderBytes + segments;
    ogg_page view{};
    view.header = reinterpret_cast<unsigned char*>(page.data());
    view.header_len = static_cast<long>(headerBytes);
    view.body = reinterpret_cast<unsigned char*>(page.data() + headerBytes);
    view.body_len = static_cast<long>(page.size() - headerBytes);
    return view;
}

} // namespace

OggVorbisScan::OggVorbisScan(const std::string& bytes) {
    std::vector<std::unique_ptr<VorbisLink>> links;
    const auto linkOf = [&](int serial) -> VorbisLink* {
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            if ((*it)->serial() == serial) return it->get();
        }
        return nullptr;
    };
    std::size_t offset = 0;
    bool anyPage = false;
    {
        PageSync sync(bytes);
        ogg_page page;
        for (long got; (got = sync.next(page)) != 0;) {
            if (got < 0) {
                skippedBytes_ += static_cast<std::size_t>(-got);
                offset += static_cast<std::size_t>(-got);
                continue;
            }
            anyPage = true;
            // A page that begins a stream begins a new link of the chain.
            if (ogg_page_bos(&page)) links.push_back(std::make_unique<VorbisLink>(ogg_page_serialno(&page)));
            if (VorbisLink* link = linkOf(ogg_page_serialno(&page))) link->take(page);
            offset += static_cast<std::size_t>(got);
        }
    }
    if (!anyPage) {
        // A file that begins as Ogg but holds no whole page was cut inside its first one.
        if (bytes.starts_with("OggS")) throw cutInHeaders(bytes.size());
        throw std::runtime_error("it holds no Ogg page (not an Ogg file)");
    }
    std::vector<VorbisLink*> vorbis;
    for (const auto& link : links) {
        if (link->isVorbis()) vorbis.push_back(link.get());
    }
    if (vorbis.empty()) throw std::runtime_error("its Ogg streams hold no Vorbis sound");
    const VorbisLink& first = *vorbis.front();
    if (!first.headersWhole()) {
        if (first.headersBroken()) throw std::runtime_error("its Vorbis headers are damaged");
        throw cutInHeaders(bytes.size());
    }
    channels_ = first.channels();
    rate_ = first.rate();
    for (std::size_t i = 1; i < vorbis.size(); ++i) {
        const VorbisLink& link = *vorbis[i];
        if (!link.headersWhole()) {
            throw std::runtime_error("the Vorbis headers of its chained stream " + std::to_string(i + 1) +
                                     " are damaged");
        }
        if (link.channels() != channels_ || link.rate() != rate_) {
            throw std::runtime_error("its chained streams change format (" + describe(channels_, rate_) + ", then " +
                                     describe(link.channels(), link.rate()) + "): one clip plays in one format");
        }
    }
    for (const VorbisLink* link : vorbis) {
        pageSamples_ += link->granule();
        lostPages_ += link->lostPages();
    }
    // Bytes after the end of the last stream are of no worth and lose nothing.
    VorbisLink& last = *vorbis.back();
    cut_ = !last.ended();
    const std::size_t cutBytes = bytes.size() - offset;
    if (!cut_ || cutBytes == 0) return;

    // The file ends inside a page, which fails its checksum: its whole packets still decode.
    std::string page = wholePacketsOf(bytes.substr(offset), keptPackets_);
    if (!page.empty()) {
        ogg_page view = viewOf(page);
        if (ogg_page_serialno(&view) == last.serial()) {
            // Read without a position first (-1: none), which the samples of its packets then give.
            writeLe(page, kGranuleAt, ~std::uint64_t{0}, 8);
            const std::int64_t samples = last.take(view);
            writeLe(page, kGranuleAt, static_cast<std::uint64_t>(last.granule() + samples), 8);
            ogg_page_checksum_set(&view);
            pageSamples_ += samples;
        } else {
            page.clear();
        }
    }
    if (page.empty()) keptPackets_ = 0;
    mended_ = bytes.substr(0, offset) + page;
}

} // namespace bundle
