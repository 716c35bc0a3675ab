/*
 * Gives scripts two views of AssetPath: the class itself, which they can construct, and the class
 * of its shared instance. Property reads and path lookups run the C++ getters on the object behind
 * the handle, and the singleton functions work on the instance that belongs to the running engine.
 */
#include "resources/AssetPathWrap.h"

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "resources/AssetPath.h"

namespace resources {

namespace {
// Scripts share the single instance with core::Singleton<AssetPath>: a handle keeps it alive.
std::shared_ptr<AssetPath> sharedInstance(engine::Engine& e) { return AssetPath::SharedInstance(e); }
} // namespace

void AssetPathWrap::Register(lua::Binder& binder) {
    // Objects made by this constructor keep their own cached locations, apart from those of the
    // shared instance. A property read calls the getter, so the first read also fills that cache.
    lua::ClassBinder<AssetPath>(binder, "AssetPath")
        .constructor([](engine::Engine& e) { return std::make_shared<AssetPath>(e); })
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
        .constructor([](engine::Engine& e) {
            // The pointer is converted to the base class that is bound here; the object behind it
            // is still a complete AssetPath.
            return std::shared_ptr<core::Singleton<AssetPath>>(std::make_shared<AssetPath>(e));
        })
        .staticFunction("GetInstance", sharedInstance)
        .staticFunction("CreateInstance", [](engine::Engine& e) { AssetPath::CreateInstance(e); })
        .staticFunction("DestroyInstance", [](engine::Engine& e) { AssetPath::DestroyInstance(e); })
        .staticProperty("Instance", sharedInstance);
}

} // namespace resources
