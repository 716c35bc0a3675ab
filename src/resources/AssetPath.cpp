/*
 * Builds the base locations that loads and file checks start from. The constructor copies the
 * engine's two roots, and the getters derive each prefix from them on demand, the bundle prefixes
 * on top of the plain ones. GetBasePath maps a path kind to its prefix, while the existence checks
 * go to the file system with plain paths.
 */
#include "resources/AssetPath.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"

namespace resources {

AssetPath::AssetPath(engine::Engine& engine)
    : persistentRoot_(engine.application().persistentDir()), builtinRoot_(engine.application().streamingAssetsPath()) {}

const std::string& AssetPath::streamingAssetsPath() {
    // An empty cache means "not computed yet"; the value ends in a slash, so once built it is
    // never empty again.
    if (mStreamingAssetsPath.empty()) mStreamingAssetsPath = builtinRoot_ + "/";
    return mStreamingAssetsPath;
}

const std::string& AssetPath::streamingAssetsBundlePath() {
    if (mStreamingAssetsBundlePath.empty()) mStreamingAssetsBundlePath = streamingAssetsPath() + "data/";
    return mStreamingAssetsBundlePath;
}

const std::string& AssetPath::localPath() {
    if (mLocalPath.empty()) mLocalPath = "file://" + persistentRoot_ + "/";
    return mLocalPath;
}

const std::string& AssetPath::localBundlePath() {
    if (mLocalBundlePath.empty()) mLocalBundlePath = localPath() + "data/";
    return mLocalBundlePath;
}

const std::string& AssetPath::localNoWWWPath() {
    if (mLocalNoWWWPath.empty()) mLocalNoWWWPath = persistentRoot_ + "/";
    return mLocalNoWWWPath;
}

std::string AssetPath::GetBasePath(int pathType) {
    switch (static_cast<AssetPathType>(pathType)) {
    case AssetPathType::Type_StreamingAssets: return streamingAssetsPath();
    case AssetPathType::Type_StreamingAssetsBundle: return streamingAssetsBundlePath();
    case AssetPathType::Type_Local: return localPath();
    case AssetPathType::Type_LocalBundle: return localBundlePath();
    case AssetPathType::Type_Server: return serverPath();
    case AssetPathType::Type_LocalNoWWW: return localNoWWWPath();
    // This kind has no single base: KaAsset::loadUrl replaces it with a concrete bundle kind
    // before asking here.
    case AssetPathType::Type_RunAssets:
    default: return {};
    }
}

std::string AssetPath::getVersionAndFileListPath(const std::string& filePath) {
    return (LocalFileExistEx(filePath) ? localPath() : streamingAssetsPath()) + filePath;
}

bool AssetPath::LocalFileExistEx(const std::string& filePath) const {
    return engine::FileSystem::fileExists(persistentRoot_ + "/" + filePath);
}

bool AssetPath::LocalFileExist(const std::string& filePath) const {
    return engine::FileSystem::fileExists(persistentRoot_ + "/data/" + filePath);
}

} // namespace resources
