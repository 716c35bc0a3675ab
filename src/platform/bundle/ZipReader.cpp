/*
 * Opens a zip archive held in memory through libzip and reads its entries on demand. open() lists
 * the file entries with their sizes and comments, and read() later unpacks one of them by its
 * stored index. The libzip handle reads straight from the reader's own bytes, so both live in the
 * same object and the handle is released first.
 */
#include "platform/bundle/ZipReader.h"

#include <zip.h>

#include <stdexcept>

namespace bundle {

namespace {
// The message is copied before zip_error_fini(), which may free the memory it points to.
std::string zipErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}
} // namespace

std::unique_ptr<ZipReader> ZipReader::open(std::string bytes, std::string* error) {
    const auto report = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return report("not a zip archive: no bytes");
    std::unique_ptr<ZipReader> reader(new ZipReader());
    // The bytes move into the reader before libzip gets their address. The source does not copy
    // them, and the 0 passed below tells it not to free them, so bytes_ must not change while the
    // archive is open.
    reader->bytes_ = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(reader->bytes_.data(), reader->bytes_.size(), 0, &zerr);
    if (!source) return report("not a zip archive: " + zipErrorText(zerr));
    reader->archive_ = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    if (!reader->archive_) {
        zip_source_free(source);  // the archive owns the source only once it opened
        return report("not a zip archive: " + zipErrorText(zerr));
    }
    zip_error_fini(&zerr);

    const zip_int64_t count = zip_get_num_entries(reader->archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(reader->archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME)) {
            // Returning here destroys the reader, whose destructor closes the archive already
            // opened.
            return report("damaged zip archive: entry " + std::to_string(i) + " cannot be read");
        }
        std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;  // folders carry no asset
        std::string comment;
        zip_uint32_t commentLength = 0;
        if (const char* text =
                zip_file_get_comment(reader->archive_, static_cast<zip_uint64_t>(i), &commentLength, ZIP_FL_ENC_RAW)) {
            comment.assign(text, commentLength);
        }
        // The stored index is libzip's, not the place in entries_: with "a/" at 0 and "a/x.png" at
        // 1, the first entry kept has index 1. A size libzip does not know is listed as 0, and
        // read() then reports a mismatch if the entry holds data.
        reader->entries_.push_back({std::move(name), static_cast<std::size_t>(i),
                                    (st.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(st.size) : 0,
                                    std::move(comment)});
    }
    int commentLength = 0;
    if (const char* comment = zip_get_archive_comment(reader->archive_, &commentLength, ZIP_FL_ENC_RAW)) {
        reader->comment_.assign(comment, static_cast<std::size_t>(commentLength));
    }
    return reader;
}

ZipReader::~ZipReader() {
    // Discarding closes the archive without writing anything. It runs before the members are
    // destroyed, while bytes_ is still there.
    if (archive_) zip_discard(archive_);
}

std::string ZipReader::read(const Entry& entry, std::size_t maxBytes) const {
    // Tested before the buffer is allocated, so an entry that announces a huge size costs no
    // memory.
    if (entry.size > maxBytes) {
        throw std::runtime_error(entry.name + " holds " + std::to_string(entry.size) + " bytes, more than the " +
                                 std::to_string(maxBytes) + " allowed");
    }
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) throw std::runtime_error(entry.name + " cannot be opened: " + zip_strerror(archive_));
    std::string out(entry.size, '\0');
    zip_int64_t got = entry.size ? zip_fread(file, out.data(), out.size()) : 0;
    // One byte more than announced means the entry lies about its size.
    char extra = 0;
    const zip_int64_t more = got >= 0 ? zip_fread(file, &extra, 1) : 0;
    // The error text belongs to the open file, so it is copied before zip_fclose().
    std::string why = got < 0 || more < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (!why.empty()) throw std::runtime_error(entry.name + " is damaged: " + why);
    // With 10 bytes announced, 8 present give got = 8, and 12 present give got = 10 and more = 1;
    // both are refused.
    if (static_cast<std::size_t>(got) != entry.size || more != 0)
        throw std::runtime_error(entry.name + " is damaged: size mismatch");
    return out;
}

} // namespace bundle
