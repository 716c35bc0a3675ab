/*
 * Exposes asset bundles and the asset kinds they hold to Lua as classes based on engine::Object.
 * Plain members are bound directly, while lambdas adapt those whose result or parameters need
 * another form for scripts. A script opens a bundle through the static LoadFromFile, then loads
 * assets from the object it gets.
 */
#include "platform/lua/BundleBindings.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/AudioClip.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TextAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"

namespace lua {

namespace {

using bundle::AssetBundle;

// ---- asset kinds ----

void bindAssets(Binder& binder) {
    // The RawBytes wrapper makes `bytes` a Lua string in scripts, where a
    // std::vector<std::uint8_t> would become a byte array.
    ClassBinder<bundle::TextAsset>(binder, "TextAsset", base<engine::Object>())
        .property("text", &bundle::TextAsset::text)
        .property("bytes", [](const bundle::TextAsset& t) { return RawBytes{t.bytes()}; });

    ClassBinder<bundle::Sprite>(binder, "Sprite", base<engine::Object>())
        .property("width", &bundle::Sprite::width)
        .property("height", &bundle::Sprite::height)
        .property("rect", [](const bundle::Sprite& s) {
            // The origin is fixed at 0, 0, so a sprite of 64 by 32 gives 0, 0, 64, 32. The casts
            // are needed because braces reject an implicit narrowing from integer to float.
            return engine::Rect{0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
        });

    // `samples` is converted to double, the number type Lua itself uses, so scripts see a number
    // rather than an integer type.
    ClassBinder<bundle::AudioClip>(binder, "AudioClip", base<engine::Object>())
        .property("length", &bundle::AudioClip::lengthSeconds)
        .property("channels", &bundle::AudioClip::channels)
        .property("frequency", &bundle::AudioClip::frequency)
        .property("samples", [](const bundle::AudioClip& c) { return static_cast<double>(c.samples()); });

    // The copy goes under `parent` (a transform or a scene object), or to the scene root.
    ClassBinder<bundle::ObjectTemplate>(binder, "ObjectTemplate", base<engine::Object>())
        .function("Instantiate", [](const bundle::ObjectTemplate& t) { return t.instantiate(); },
                  [](const bundle::ObjectTemplate& t, engine::Transform* parent) { return t.instantiate(parent); },
                  [](const bundle::ObjectTemplate& t, engine::GameObject& parent) {
                      // A scene object is accepted for convenience and reduced to its transform,
                      // so this form ends in the same call as the one above it.
                      return t.instantiate(parent.transform());
                  });

    ClassBinder<bundle::AssetBundleManifest>(binder, "AssetBundleManifest", base<engine::Object>())
        .function("GetAllAssetBundles", &bundle::AssetBundleManifest::getAllAssetBundles)
        .function("GetAllDependencies", &bundle::AssetBundleManifest::getAllDependencies)
        .function("GetDirectDependencies", &bundle::AssetBundleManifest::getDirectDependencies);
}

// ---- the bundle ----

// A failed open is nil for the script (the reason is in the log), as a failed load is.
std::shared_ptr<AssetBundle> openFile(const std::string& path) { return AssetBundle::loadFromFile(path); }

// LoadFromFile is static because no bundle exists yet; the other functions act on an opened one.
// openFile returns a shared_ptr, so an empty result reaches the script as nil and must be tested
// before any method is called on it.
void bindBundle(Binder& binder) {
    ClassBinder<AssetBundle>(binder, "AssetBundle", base<engine::Object>())
        .staticFunction("LoadFromFile", &openFile)
        .function("LoadAsset", [](AssetBundle& b, const std::string& name) { return b.loadAsset(name); })
        .function("LoadAllAssets", [](AssetBundle& b) { return b.loadAllAssets(); })
        .function("GetAllAssetNames", &AssetBundle::assetNames)
        .function("Contains", &AssetBundle::contains)
        .function("Unload", &AssetBundle::unload);
}

} // namespace

// Adds the classes to whichever module the caller has open on `binder`; no module is opened or
// closed here.
void BundleBindings::Register(Binder& binder) {
    bindAssets(binder);
    bindBundle(binder);
}

} // namespace lua
