/*
 * Exposes bundles, the assets in them and packed text resources to Lua. Register binds the asset
 * classes first, then the bundle class whose loads return them, then resources and component
 * functions, and last two delegate types of SoundClip. A script starts at AssetBundle.Open, gets
 * an asset through LoadAsset, and for a template goes on to Spawn. A bundle that does not open and
 * a resource that is missing both come back as a null pointer.
 */
#include "platform/bundle/BundleBindings.h"

#include <optional>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentBindings.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/SoundClip.h"
#include "platform/bundle/SoundClipKinds.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TextFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/Convert.h"

namespace bundle {

using namespace lua;

namespace {

using bundle::AssetBundle;

// ---- asset kinds ----

void bindAssets(Binder& binder) {
    ClassBinder<bundle::TextFile>(binder, "TextFile", base<engine::Object>())
        .property("text", &bundle::TextFile::text)
        .property("bytes", [](const bundle::TextFile& t) { return RawBytes{t.bytes()}; });

    ClassBinder<bundle::Sprite>(binder, "Sprite", base<engine::Object>())
        .property("width", &bundle::Sprite::width)
        .property("height", &bundle::Sprite::height)
        .property("rect", [](const bundle::Sprite& s) {
            // The rect starts at the origin and spans the whole sprite: a width of 64 and a height
            // of 32 give {0, 0, 64, 32}.
            return engine::Rect{0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
        })
        .property("borderLeft", [](const bundle::Sprite& s) { return s.borders().left; })
        .property("borderBottom", [](const bundle::Sprite& s) { return s.borders().bottom; })
        .property("borderRight", [](const bundle::Sprite& s) { return s.borders().right; })
        .property("borderTop", [](const bundle::Sprite& s) { return s.borders().top; });

    ClassBinder<bundle::SoundClip>(binder, "SoundClip", base<engine::Object>())
        .property("length", &bundle::SoundClip::lengthSeconds)
        .property("channels", &bundle::SoundClip::channels)
        .property("frequency", &bundle::SoundClip::frequency)
        .property("samples", [](const bundle::SoundClip& c) { return static_cast<double>(c.samples()); });

    // The copy goes under `parent` (a transform or a scene object), or to the scene root.
    ClassBinder<bundle::ObjectTemplate>(binder, "ObjectTemplate", base<engine::Object>())
        .function(
            "Spawn", [](engine::Engine& e, const bundle::ObjectTemplate& t) { return t.spawn(e); },
            [](engine::Engine& e, const bundle::ObjectTemplate& t, engine::Transform* parent) {
                return t.spawn(e, parent);
            },
            [](engine::Engine& e, const bundle::ObjectTemplate& t, engine::GameObject& parent) {
                // A scene object is swapped for its transform, so both overloads with a parent end
                // in the same spawn call.
                return t.spawn(e, parent.transform());
            });

    // Asking for the dependencies of a name the manifest does not list gives an empty list, so a
    // script cannot tell a misspelt name from a bundle that needs nothing.
    ClassBinder<bundle::BundleManifest>(binder, "BundleManifest", base<engine::Object>())
        .function("BundleNames", &bundle::BundleManifest::bundleNames)
        .function("GetAllDependencies", &bundle::BundleManifest::getAllDependencies)
        .function("DirectDependencies", &bundle::BundleManifest::getDirectDependencies);
}

// ---- the bundle ----

// A failed open is nil for the script (the reason is in the log), as a failed load is. An opened
// bundle is listed in the engine's registry, where the references of its templates are found.
std::shared_ptr<AssetBundle> openFile(engine::Engine& engine, const NulFreeString& path) {
    // The registry is fetched before the file is opened, so an engine without one throws before
    // any loading. add passes a null bundle straight through and returns a reference to its
    // argument, here a temporary; returning by value copies the pointer before that temporary
    // dies.
    return bundle::BundleRegistry::of(engine)->add(AssetBundle::loadFromFile(path));
}

void bindBundle(Binder& binder) {
    // The LoadAsset lambda leaves out the second argument that AssetResolver uses to collect a
    // failure reason, so a script does not receive the reason from this call.
    ClassBinder<AssetBundle>(binder, "AssetBundle", base<engine::Object>())
        .staticFunction("Open", &openFile)
        .function("LoadAsset", [](AssetBundle& b, const std::string& name) { return b.loadAsset(name); })
        .function("LoadAssets", [](AssetBundle& b) { return b.loadAssets(); })
        .function("AssetNames", &AssetBundle::assetNames)
        .function("Contains", &AssetBundle::contains)
        .function("Unload", &AssetBundle::unload);
}


// ---- packed resources ----

void bindResources(Binder& binder) {
    // A packed text resource is a TextFile of no bundle, as bundles' text assets are bound.
    ClassBinder<engine::Resources>(binder, "Resources")
        .staticFunction("Load", [](engine::Engine& e, const NulFreeString& name) -> std::shared_ptr<bundle::TextFile> {
            std::optional<std::string> text = e.resources().loadText(name);
            // Tests the optional and not the text, so an empty resource still gives a TextFile and
            // only a missing one gives null.
            if (!text) return nullptr;
            return std::make_shared<bundle::TextFile>(name, std::string(), std::move(*text));
        });
}

} // namespace

void BundleBindings::Register(Binder& binder) {
    bindAssets(binder);
    bindBundle(binder);
    bindResources(binder);
    ComponentBindings::Register(binder);
    // The class name is plain text that the compiler cannot check, so here and on the next line it
    // must match the name bindAssets gives SoundClip.
    DelegateFactory::RegisterAt<kinds::SampleReader>(binder, "SoundClip", "SampleReader");
    DelegateFactory::RegisterAt<kinds::SamplePositionSetter>(binder, "SoundClip", "SamplePositionSetter");
}

} // namespace bundle
