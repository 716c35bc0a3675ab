#pragma once
#include <string>

#include "core/Singleton.h"
#include "resources/AssetPathType.h"

namespace engine {
class Engine;
}

namespace resources {

// The one place where the framework forms its file locations, from the engine's two roots: the
// persistent data directory P (made a URL with "file://") and the built-in directory S (used as the
// engine gives it). Each property is computed on its first read and cached in this instance.
// Joining is plain concatenation: relative paths are appended unchanged.
class AssetPath : public core::Singleton<AssetPath> {
public:
    // The locations of `engine`'s two roots.
    explicit AssetPath(engine::Engine& engine);

    const std::string& streamingAssetsPath();        // S/
    const std::string& streamingAssetsBundlePath();  // S/data/
    const std::string& localPath();                  // file://P/
    const std::string& localBundlePath();            // file://P/data/
    const std::string& serverPath() const { return mServerPath; }  // always empty
    const std::string& localNoWWWPath();             // P/

    // The base path of a path kind; empty for Type_RunAssets and for values outside 0 to 6.
    std::string GetBasePath(int pathType);
    std::string GetBasePath(AssetPathType pathType) { return GetBasePath(static_cast<int>(pathType)); }
    // localPath + filePath when the persistent copy exists, else streamingAssetsPath + filePath.
    std::string getVersionAndFileListPath(const std::string& filePath);
    // Whether the file P + "/" + filePath exists.
    bool LocalFileExistEx(const std::string& filePath) const;
    // Whether the file P + "/data/" + filePath exists (the argument is a bundle name).
    bool LocalFileExist(const std::string& filePath) const;

    std::string toString() const { return "AssetPath"; }

private:
    std::string persistentRoot_;
    std::string builtinRoot_;

    std::string mStreamingAssetsPath;
    std::string mStreamingAssetsBundlePath;
    std::string mLocalPath;
    std::string mLocalBundlePath;
    std::string mServerPath;
    std::string mLocalNoWWWPath;
};

} // namespace resources
