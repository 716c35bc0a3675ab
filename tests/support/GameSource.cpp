#include "support/GameSource.h"

#include <filesystem>

namespace testsupport {

namespace fs = std::filesystem;

void GameSource::write(const Files& files) const {
    for (const auto& [path, bytes] : files) write(path, bytes);
}

void GameSource::buildInto(const std::string& folder, Checks checks) const {
    // Built beside the tree first: a fixture's folder already holds the resource texts it was
    // given, which the build's output folder must not.
    const std::string built = dir_.file("built");
    fs::remove_all(built);
    bundletool::BundleBuilder(path(), built, "1.0.0", checks).run();
    fs::copy(built, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace testsupport
