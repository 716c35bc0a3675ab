#pragma once
#include <string>
#include <utility>
#include <vector>

namespace bundle {

// Writes a bundle: a zip archive of the assets in the order they were added, with the bundle's
// name in the archive comment. The same input gives the same bytes (fixed entry times).
class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

    // Appends an asset; throws std::invalid_argument for an empty or repeated name. `metadata`
    // (at most 65535 bytes) becomes the entry's comment: what a sprite's borders are read from.
    void add(std::string assetName, std::string bytes, std::string metadata = {});
    std::size_t size() const { return assets_.size(); }

    std::string toBytes() const;
    // Writes the archive beside the target and renames it into place.
    void writeFile(const std::string& path) const;

    // The archive comment that names a bundle.
    static std::string commentFor(const std::string& bundleName);

private:
    std::string name_;
    struct Entry {
        std::string name;
        std::string bytes;
        std::string metadata;
    };
    std::vector<Entry> assets_;
};

} // namespace bundle
