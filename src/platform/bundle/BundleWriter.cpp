/*
 * Collects named assets in memory and turns them into zip bytes with libzip. add checks and stores
 * them, toBytes builds the whole archive in a memory buffer and reads it back, and writeFile
 * passes those bytes to an atomic file write. A bundle without assets bypasses libzip and is put
 * together by hand. toBytes leaves the writer unchanged, so more assets can be added and the bytes
 * built again.
 */
#include "platform/bundle/BundleWriter.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/FileSystem.h"

namespace bundle {

namespace {

// Every entry gets this time (2020-01-01 00:00 UTC), so a rebuild gives the same bytes.
constexpr time_t fixedEntryTime = 1577836800;

struct SourceDeleter {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using Source = std::unique_ptr<zip_source_t, SourceDeleter>;

std::runtime_error zipFailure(const std::string& what, zip_t* archive) {
    return std::runtime_error("bundle cannot be written: " + what + ": " +
                              (archive ? zip_strerror(archive) : "unknown"));
}

} // namespace

std::string BundleWriter::commentFor(const std::string& bundleName) {
    return nlohmann::json{{"format", "gc-bundle"}, {"version", 1}, {"name", bundleName}}.dump();
}

void BundleWriter::add(std::string assetName, std::string bytes, std::string metadata) {
    if (assetName.empty()) throw std::invalid_argument("bundle " + name_ + ": an asset needs a name");
    for (const auto& asset : assets_) {
        if (asset.name == assetName)
            throw std::invalid_argument("bundle " + name_ + ": asset " + assetName + " added twice");
    }
    // A zip entry stores its comment length in 16 bits. This limit also keeps the cast in toBytes
    // from cutting the size short.
    if (metadata.size() > 0xffff)
        throw std::invalid_argument("bundle " + name_ + ": metadata of " + assetName + " is too long");
    assets_.push_back({std::move(assetName), std::move(bytes), std::move(metadata)});
}

namespace {
// libzip writes nothing for an archive without entries; a bundle without assets is still a bundle:
// the end-of-central-directory record alone, carrying the comment.
std::string emptyArchive(const std::string& comment) {
    std::string out("PK\x05\x06", 4);
    // These are the disk numbers, entry counts, directory size and offset, all zero without
    // entries. The comment length follows, low byte first: 300 (0x012c) becomes 2c 01.
    out.append(16, '\0');
    out.push_back(static_cast<char>(comment.size() & 0xff));
    out.push_back(static_cast<char>((comment.size() >> 8) & 0xff));
    return out + comment;
}
} // namespace

std::string BundleWriter::toBytes() const {
    if (assets_.empty()) return emptyArchive(commentFor(name_));
    zip_error_t zerr;
    zip_error_init(&zerr);
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &zerr));
    if (!buffer) throw std::runtime_error("bundle cannot be written: no memory buffer");
    // On success the archive takes over the buffer's reference, and the keep below adds one for
    // Source to release. On failure the reference is still ours and Source frees it.
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &zerr);
    zip_error_fini(&zerr);
    if (!archive) throw std::runtime_error("bundle cannot be written: archive not created");
    zip_source_keep(buffer.get());  // the archive's close must leave the bytes to us

    const auto abandon = [&](const std::string& what) {
        // The message must be built first, as zip_discard frees the archive that holds the error.
        auto error = zipFailure(what, archive);
        zip_discard(archive);
        return error;
    };
    for (const auto& [name, bytes, metadata] : assets_) {
        // The source points at the asset's bytes without copying them, and libzip reads them at
        // zip_close, so assets_ must stay unchanged until then.
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!entry) throw abandon(name);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once the add has succeeded, so this failure has to
            // free it by hand.
            zip_source_free(entry);
            throw abandon(name);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_file_set_mtime(archive, i, fixedEntryTime, 0) != 0 ||
            zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) != 0) {
            throw abandon(name);
        }
        if (!metadata.empty() &&
            zip_file_set_comment(archive, i, metadata.c_str(), static_cast<zip_uint16_t>(metadata.size()), 0) != 0) {
            throw abandon(name);
        }
    }
    const std::string comment = commentFor(name_);
    if (zip_set_archive_comment(archive, comment.c_str(), static_cast<zip_uint16_t>(comment.size())) != 0)
        throw abandon("comment");
    // A failed close leaves the archive open, so abandon can still discard it. A successful one
    // frees it, so the errors below must not go through abandon.
    if (zip_close(archive) != 0) throw abandon("close");

    std::string out;
    zip_stat_t st;
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0) {
        throw std::runtime_error("bundle cannot be written: buffer unreadable");
    }
    out.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t got = zip_source_read(buffer.get(), out.data(), out.size());
    zip_source_close(buffer.get());
    if (got < 0 || static_cast<std::size_t>(got) != out.size())
        throw std::runtime_error("bundle cannot be written: short read");
    return out;
}

// toBytes finishes before the write begins, so a bundle that cannot be built leaves an existing
// file alone.
void BundleWriter::writeFile(const std::string& path) const { engine::FileSystem::writeFileAtomic(path, toBytes()); }

} // namespace bundle
