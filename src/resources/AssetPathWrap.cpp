#include "resources/AssetPathWrap.h"

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "resources/AssetPath.h"

namespace resources {

namespace {
// Scripts share the single instance with core::Singleton<AssetPath>: a handle keeps it alive.
std::shared_ptr<AssetPath> sharedInstance() { return AssetPath::SharedInstance(); }
} // namespace

void AssetPathWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<AssetPath>(binder, "AssetPath")
        .constructor([] { return std::make_shared<AssetPath>(); })
        .function("GetBasePath", [](AssetPath& p, int pathType) { return p.GetBasePath(pathType); })
        .function("getVersionAndFileListPath", &AssetPath::getVersionAndFileListPath)
        .function("LocalFileExistEx", [](AssetPath& p, lua::NulFreeString path) { return p.LocalFileExistEx(path); })
        .function("LocalFileExist", [](AssetPath& p, lua::NulFreeString path) { return p.LocalFileExist(path); })
        .property("streamingAssetsPath", [](AssetPath& p) { return p.streamingAssetsPath(); })
        .property("streamingAssetsBundlePath", [](AssetPath& p) { return p.streamingAssetsBundlePath(); })
        .property("localBundlePath", [](AssetPath& p) { return p.localBundlePath(); })
        .property("localPath", [](AssetPath& p) { return p.localPath(); })
        .property("serverPath", [](AssetPath& p) { return p.serverPath(); })
        .property("localNoWWWPath", [](AssetPath& p) { return p.localNoWWWPath(); });
}

void AssetPathWrap::RegisterSingleton(lua::Binder& binder) {
    lua::ClassBinder<core::Singleton<AssetPath>>(binder, "Singleton_AssetPath")
        .constructor([] { return std::shared_ptr<core::Singleton<AssetPath>>(std::make_shared<AssetPath>()); })
        .staticFunction("GetInstance", sharedInstance)
        .staticFunction("CreateInstance", [] { AssetPath::CreateInstance(); })
        .staticFunction("DestroyInstance", [] { AssetPath::DestroyInstance(); })
        .staticProperty("Instance", sharedInstance);
}

} // namespace resources
