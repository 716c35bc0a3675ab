/*
 * Exposes the asset scheduler to Lua scripts. Register binds the two load handles and
 * AssetManager, with small lambdas that turn script values into what the C++ methods take:
 * integers become enum values, text lists become plain strings and script functions become
 * callbacks. The shorter forms of the load calls leave the remaining arguments to the C++
 * defaults. RegisterDelegates adds the callback kinds that the load calls accept.
 */
#include "resources/AssetManagerWrap.h"

#include <optional>
#include <stdexcept>

#include "platform/bundle/Asset.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertDelegate.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/DelegateFactory.h"
#include "resources/AssetManager.h"

namespace resources {

namespace {

using lua::NulFreeString;
using Paths = std::vector<NulFreeString>;

// The cast is unchecked. A script's 1 becomes Type_StreamingAssetsBundle, while a value outside 0
// to 6 passes through and later gets an empty base path from AssetPath::GetBasePath.
AssetPathType pathKind(int value) { return static_cast<AssetPathType>(value); }
// Also an unchecked cast: 1 is Default and 2 is UI, which the scheduler starts ahead of waiting
// Default loads.
AssetType assetKind(int value) { return static_cast<AssetType>(value); }

// The sprite callback calls the script function while its reference is live, with a handle that
// shares the sprite (nil when the atlas holds no asset of that name): the sprite lives as long as
// the script keeps it, also after its atlas bundle unloads.
AssetManager::SpriteLoaded spriteCallback(lua::LuaFunction func) {
    // The closure takes over the function reference, because the sprite arrives after the script's
    // own call has returned.
    return [func = std::move(func)](std::shared_ptr<bundle::Asset> sprite) {
        if (func.valid()) func.call(std::move(sprite));
    };
}

} // namespace

void AssetManagerWrap::Register(lua::Binder& binder) {
    // These handles show no state to a script; it learns of completion through callbacks and can
    // pass a KaAsset back to DestroyLoadedAsset.
    lua::ClassBinder<KaAsset>(binder, "KaAsset");
    lua::ClassBinder<BatchAsset>(binder, "BatchAsset");
    lua::ClassBinder<AssetManager>(binder, "AssetManager", lua::base<engine::ScriptComponent>())
        .function("Init", &AssetManager::Init)
        .function("checkLocalPath", &AssetManager::checkLocalPath)
        .function("ReadConfig", &AssetManager::ReadConfig)
        .function("WaitInit", &AssetManager::WaitInit)
        .function("GetAllDependencies", &AssetManager::GetAllDependencies)
        .function(
            "LoadAsset",
            [](AssetManager& m, NulFreeString path, int pathType) { return m.LoadAsset(path, pathKind(pathType)); },
            [](AssetManager& m, NulFreeString path, int pathType, AssetComplete done) {
                // With no kind given, the load is queued as AssetType::Default.
                return m.LoadAsset(path, pathKind(pathType), done);
            },
            [](AssetManager& m, NulFreeString path, int pathType, AssetComplete done, int assetType) {
                return m.LoadAsset(path, pathKind(pathType), done, assetKind(assetType));
            })
        .function(
            "LoadBatchAsset",
            [](AssetManager& m, Paths paths, int pathType) {
                // The scheduler takes plain strings, so textsOf unpacks the checked texts while
                // keeping the list form that a batch needs.
                return m.LoadBatchAsset(lua::textsOf(paths), pathKind(pathType));
            },
            [](AssetManager& m, Paths paths, int pathType, BatchComplete done) {
                return m.LoadBatchAsset(lua::textsOf(paths), pathKind(pathType), done);
            },
            [](AssetManager& m, Paths paths, int pathType, BatchComplete done, int assetType) {
                return m.LoadBatchAsset(lua::textsOf(paths), pathKind(pathType), done, assetKind(assetType));
            })
        .function("WriteFile",
                  [](AssetManager& m, NulFreeString path, std::optional<lua::RawBytes> bytes) {
                      // Writing "no bytes" would empty the file: a nil is a script's slip, not data.
                      if (!bytes)
                          throw std::invalid_argument("WriteFile: no bytes to write (nil) for '" + path.text + "'");
                      // Only nil is turned away above; an empty but present byte string still
                      // reaches the write.
                      m.WriteFile(path, bytes->bytes);
                  })
        .function("FileCopy", [](AssetManager& m, NulFreeString from, NulFreeString to) { m.FileCopy(from, to); })
        .function("LoadAssetSpriteSync", [](AssetManager&, std::string) { return nullptr; })
        .function("LoadAssetSpriteAsync",
                  [](AssetManager& m, NulFreeString atlas, std::string sprite, lua::LuaFunction func) {
                      // Only the atlas name forms a path; the sprite name is compared with the
                      // names of the assets inside the bundle.
                      m.LoadAssetSpriteAsync(atlas, sprite, spriteCallback(std::move(func)));
                  })
        .function("SetNativeSize", &AssetManager::SetNativeSize)
        .function("DestroyLoadedAsset", &AssetManager::DestroyLoadedAsset)
        .property("fileListStr", &AssetManager::fileListStr)
        .property("versionStr", &AssetManager::versionStr)
        .staticProperty("instance", [](engine::Engine& e) { return &AssetManager::instance(e); });
}

// A handler of the first kind receives one finished KaAsset, a handler of the second the whole
// BatchAsset.
void AssetManagerWrap::RegisterDelegates(lua::Binder& binder) {
    lua::DelegateFactory::Register<AssetComplete>(binder, "AssetComplete");
    lua::DelegateFactory::Register<BatchComplete>(binder, "BatchComplete");
}

} // namespace resources
