/*
 * Writes bundles into the "data/" folder of either root, steps engine frames until the asset
 * manager has caught up, and makes PNG images in memory. The manifest is itself written as a
 * bundle, so it takes the same path to disk. Write the files a test needs before calling
 * manager(), which waits for the manifest load.
 */
#include "resources/ResourceTestBed.h"

#include <png.h>

#include <stdexcept>

#include "platform/bundle/BundleWriter.h"
#include "platform/engine/FileSystem.h"
#include "resources/AssetManager.h"

namespace testsupport {

void ResourceTestBed::bundle(const std::string& name, const Assets& assets, Root root) {
    bundle::BundleWriter writer(name);
    for (const auto& [assetName, bytes] : assets) writer.add(assetName, bytes);
    const TempDir& dir = root == Root::Builtin ? fx_.builtin() : fx_.persistent();
    engine::FileSystem::createDirectories(dir.file("data"));
    writer.writeFile(dir.file("data/" + name));
}

void ResourceTestBed::manifest(const std::vector<bundle::BundleManifest::Entry>& entries, Root root) {
    // The bundle is named "data", so the file is "data/data", the path that bundles() looks for.
    bundle("data", {{bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries)}}, root);
}

void ResourceTestBed::bundles(int count) {
    for (int i = 0; i < count; ++i) bundle("b" + std::to_string(i));
    // Only the built-in folder is looked at: a manifest in the persistent folder does not keep an
    // empty one from being written here.
    if (!engine::FileSystem::fileExists(fx_.builtin().file("data/data"))) manifest({});
}

resources::AssetManager& ResourceTestBed::manager() {
    resources::AssetManager& m = resources::AssetManager::instance(fx_.engine());
    fx_.runUntil([&m] { return m.mAssetsLoading.empty(); }, 60);
    return m;
}

void ResourceTestBed::settle(int maxFrames) {
    resources::AssetManager& m = resources::AssetManager::instance(fx_.engine());
    // Both lists must be empty, since a request still waiting has yet to become a load.
    fx_.runUntil([&m] { return m.mAssetsLoading.empty() && m.mAssetsWating.empty(); }, maxFrames);
}

std::string ResourceTestBed::png(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Four bytes for each RGBA pixel: a 2 by 3 image takes 24.
    const std::string pixels(static_cast<std::size_t>(width * height * 4), '\x7f');
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png");
    // The second call sets `size` to the bytes it wrote, so the string is cut to that length.
    out.resize(size);
    return out;
}

} // namespace testsupport

namespace resources {

} // namespace resources
