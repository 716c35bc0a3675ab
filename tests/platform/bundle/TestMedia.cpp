/*
 * Makes small media files in memory. The images are one flat colour and go through libpng and
 * libjpeg; WAV and font bytes are written by hand, in little and big endian order; the Ogg file is
 * a quiet tone run through the Vorbis encoder. Each public function returns a complete file as a
 * string, and they share no state. A failed PNG write or Vorbis set-up is thrown as a
 * runtime_error.
 */
#include "TestMedia.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testmedia {

// rgba is read from the top byte down: 0xff8000ff gives red 255, green 128, blue 0 and alpha 255.
std::string png(int width, int height, std::uint32_t rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    png_alloc_size_t size = 0;
    // Given no memory to write to, libpng just works out the size; the second call writes the
    // file. A row stride of 0 means rows without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

std::string jpeg(int width, int height, std::uint32_t rgb) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be set before jpeg_create_compress, which may report through it,
    // and must outlive info. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output and leaves it to the caller:
    // jpeg_destroy_compress does not release it, so the free below must. buffer and size are final
    // once jpeg_finish_compress has run.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so this comes after the input fields and before the
    // quality, which it would reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (std::size_t x = 0; x < row.size(); x += 3) {
        row[x] = static_cast<unsigned char>(rgb >> 16);
        row[x + 1] = static_cast<unsigned char>(rgb >> 8);
        row[x + 2] = static_cast<unsigned char>(rgb);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

namespace {
// Appends the low byte first: 0x0102 in 2 bytes gives 02 01.
void le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
} // namespace

std::string wav(int channels, int frequency, int frames) {
    return wav(channels, frequency, std::vector<std::int16_t>(static_cast<std::size_t>(frames * channels), 0));
}

std::string wav(int channels, int frequency, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // 36 bytes of header follow this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // chunk's own header.
    le(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, static_cast<std::uint32_t>(channels), 2);
    le(out, static_cast<std::uint32_t>(frequency), 4);
    // Bytes a second, then bytes a frame, at 2 bytes a sample: 44100 Hz stereo gives 176400 and 4.
    le(out, static_cast<std::uint32_t>(frequency * channels * 2), 4);
    le(out, static_cast<std::uint32_t>(channels * 2), 2);
    le(out, 16, 2);
    out += "data";
    le(out, dataBytes, 4);
    for (const std::int16_t sample : samples) le(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

std::string ogg(int channels, int frequency, int frames, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, frequency, 0.1f) != 0) throw std::runtime_error("vorbis init");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_page page;
    // A page points into memory of the stream that later calls may reuse, so its bytes are copied
    // at once.
    const auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The three headers go in this order. The flush after them forces out their pages, because
    // Vorbis in Ogg has its audio begin on a new page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    int written = 0;
    bool eos = false;
    // 2500 frames go in as 1024, 1024 and 452; the next chunk is 0, which tells the encoder that
    // the input has ended and lets it give out its last blocks. With no frames at all this happens
    // in the first round.
    while (!eos) {
        const int chunk = std::min(1024, frames - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.1f * std::sin(static_cast<float>(written + i) * 0.05f);
            }
            vorbis_analysis_wrote(&dsp, chunk);
            written += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Ends the loop even if no page carried the end mark, after writing what is left.
        if (chunk <= 0 && !eos) {
            while (ogg_stream_flush(&stream, &page) != 0) writePage();
            eos = true;
        }
    }
    // The block uses dsp and dsp uses info, so they are cleared in that order, with info last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string font(const std::string& family) {
    std::string out;
    const auto u16 = [&](unsigned v) {
        out += static_cast<char>(v >> 8 & 0xff);
        out += static_cast<char>(v & 0xff);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xffff);
    };
    // 6 bytes of table header, 12 for the record and 2 for each character: "Ab" needs 22.
    const std::uint32_t nameLength = 6 + 12 + 2 * static_cast<std::uint32_t>(family.size());
    u32(0x00010000);  // TrueType outlines
    u16(1);           // one table
    // The directory's search fields: 16 times the largest power of two not above the table count,
    // that power's logarithm, and the bytes left over. One table gives 16, 0 and 0.
    u16(16);
    u16(0);
    u16(0);
    out += "name";
    u32(0);           // checksum, not checked
    u32(12 + 16);     // the table follows the directory
    u32(nameLength);
    u16(0);           // name table format 0
    u16(1);           // one record
    u16(6 + 12);      // strings after the record
    u16(3);           // Windows
    u16(1);           // Unicode BMP
    u16(0x409);       // English (United States)
    u16(1);           // family name
    // The length is in bytes, not characters; the offset after it counts from the start of the
    // strings.
    u16(2 * static_cast<unsigned>(family.size()));
    u16(0);
    for (unsigned char c : family) u16(c);  // ASCII as UTF-16BE
    return out;
}

} // namespace testmedia
