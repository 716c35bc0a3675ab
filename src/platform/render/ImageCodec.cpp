/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pixels, and such pixels into PNG bytes. Decoding picks
 * its library by the leading bytes, checks the picture's size against the caller's limit before
 * making its own pixel buffer, and reports failure as std::runtime_error. The PNG path reads
 * straight into RGBA, while the JPEG path reads RGB rows in two stages and then adds an opaque
 * alpha. Each JPEG stage sets its own jump point, which libjpeg's error callbacks return to.
 */
#include "platform/render/ImageCodec.h"

#include <png.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <jpeglib.h>

#include <stdexcept>

namespace render {

namespace {

// ---- PNG ----

// png_image keeps libpng's own state; it is freed on every way out.
struct PngImage {
    png_image image{};
    // libpng refuses an image whose version field does not match, so it is set before any call.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

std::string sizeText(unsigned long w, unsigned long h) { return std::to_string(w) + "x" + std::to_string(h); }

// Both ends are inclusive: with a limit of 4096, 4096x1 passes, while 0x10 and 4097x1 throw.
void checkSize(unsigned long width, unsigned long height, int maxSide) {
    const auto limit = static_cast<unsigned long>(maxSide);
    if (width == 0 || height == 0 || width > limit || height > limit) {
        throw std::runtime_error("size " + sizeText(width, height) + " outside 1.." + std::to_string(maxSide));
    }
}

// ---- JPEG ----

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the stage that was running. The stages below keep only plain C data alive across the jump, so
// nothing is skipped that needs destroying; what the jump left behind is freed by the caller.
struct JpegErrors {
    // Must stay the first member: jpegFailed casts libjpeg's pointer to the manager back to the
    // whole JpegErrors.
    jpeg_error_mgr manager{};
    std::jmp_buf stage{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // The message already sits in errors, so decodeJpeg can still read it after the jump; setjmp
    // then returns 1 and the stage answers false.
    std::longjmp(errors->stage, 1);
}

// Warnings (corrupt or cut-off data, which libjpeg would fill in grey) fail the decode too: bad
// bytes are an error, not a half picture.
void jpegMessage(j_common_ptr info, int level) {
    // Negative levels are warnings; trace messages come with 0 or more and are dropped.
    if (level < 0) jpegFailed(info);
}

// One decompressor, destroyed however the decode ends.
struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    // Set only once jpeg_create_decompress has returned, so the destructor leaves a struct that
    // was never set up alone.
    bool created = false;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool readJpegHeader(JpegReader& r, const unsigned char* bytes, unsigned long size) {
    if (setjmp(r.errors.stage)) return false;
    jpeg_create_decompress(&r.info);
    r.created = true;
    // The bytes are read in place, not copied, so they must outlive both stages.
    jpeg_mem_src(&r.info, bytes, size);
    jpeg_read_header(&r.info, TRUE);
    // jpeg_read_header picks a default output colour space, so RGB is chosen after it, and before
    // jpeg_start_decompress fixes the output size and components.
    r.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&r.info);
    return true;
}

bool readJpegRows(JpegReader& r, unsigned char* rgb, std::size_t rowBytes) {
    // The jump point of readJpegHeader ended when that function returned, so this stage needs its
    // own before it calls libjpeg.
    if (setjmp(r.errors.stage)) return false;
    while (r.info.output_scanline < r.info.output_height) {
        // libjpeg advances output_scanline itself; with 12-byte rows, scanline 2 is written from
        // byte 24.
        JSAMPROW row = rgb + rowBytes * r.info.output_scanline;
        jpeg_read_scanlines(&r.info, &row, 1);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

} // namespace

bool ImageCodec::looksLikePng(std::string_view bytes) {
    // The length is tested first because png_sig_cmp reads all 8 signature bytes.
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool ImageCodec::looksLikeJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

ImageCodec::Image ImageCodec::decode(std::string_view bytes, int maxSide) {
    if (looksLikePng(bytes)) return decodePng(bytes, maxSide);
    if (looksLikeJpeg(bytes)) return decodeJpeg(bytes, maxSide);
    throw std::runtime_error(bytes.empty() ? "no bytes" : "neither PNG nor JPEG");
}

ImageCodec::Image ImageCodec::decodePng(std::string_view bytes, int maxSide) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
        throw std::runtime_error(std::string("PNG: ") + png.image.message);
    }
    checkSize(png.image.width, png.image.height, maxSide);
    png.image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(png.image.width);
    out.height = static_cast<int>(png.image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png.image));
    // A row stride of 0 means tightly packed rows, which matches the size PNG_IMAGE_SIZE gave.
    if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG: ") + png.image.message);
    }
    return out;
}

ImageCodec::Image ImageCodec::decodeJpeg(std::string_view bytes, int maxSide) {
    JpegReader reader;
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // an error. jpeg_std_error fills in the default callbacks, so the two replacements come after
    // it.
    reader.info.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = jpegFailed;
    reader.errors.manager.emit_message = jpegMessage;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto failed = [&] { return std::runtime_error(std::string("JPEG: ") + reader.errors.message); };
    if (!readJpegHeader(reader, data, static_cast<unsigned long>(bytes.size()))) throw failed();
    checkSize(reader.info.output_width, reader.info.output_height, maxSide);
    // The row stride of width * 3 and the copy loop below both rely on three bytes per pixel.
    if (reader.info.output_components != 3) throw std::runtime_error("JPEG: not an RGB picture");
    const std::size_t width = reader.info.output_width;
    const std::size_t height = reader.info.output_height;
    std::vector<std::uint8_t> rgb(width * height * 3);
    if (!readJpegRows(reader, rgb.data(), width * 3)) throw failed();
    Image out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.resize(width * height * 4);
    // JPEG carries no alpha, so each pixel becomes opaque: pixel 1 copies rgb bytes 3 to 5 into
    // rgba bytes 4 to 6 and sets byte 7 to 255.
    for (std::size_t p = 0; p < width * height; ++p) {
        std::memcpy(&out.rgba[p * 4], &rgb[p * 3], 3);
        out.rgba[p * 4 + 3] = 255;
    }
    return out;
}

std::string ImageCodec::encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0) throw std::runtime_error("an empty picture has no PNG form");
    // libpng gets only a pointer to the pixels, so their count must be right here: a 2x3 picture
    // needs exactly 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::runtime_error("the pixels do not match the picture's size");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call writes nothing out and only stores the needed byte count in
    // size; the second call fills a buffer of that length.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

} // namespace render
