#pragma once

namespace lua {
class Binder;
}

namespace bundle {

// Binds the asset bundle store into the binder's current module (the engine module):
// AssetBundle and the asset kinds our bundles hold (TextFile, Sprite, SoundClip, ObjectTemplate,
// BundleManifest). Bundles and assets handed to scripts live while a script holds them.
class BundleBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace bundle
