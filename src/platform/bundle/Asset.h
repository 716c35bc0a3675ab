#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace bundle {

enum class AssetKind { Text, Template, Sprite, SoundClip, Font, Manifest, Clip, StateGraph };

// One asset taken from a bundle. Scripts hold assets as engine objects: an asset whose bundle was
// unloaded together with its loaded objects reads as destroyed (alive() false) from then on.
class Asset : public engine::Object {
public:
    std::string name() const override { return name_; }
    AssetKind kind() const { return kind_; }
    // The bundle the asset was loaded from (its name as the bundle gives it).
    const std::string& bundleName() const { return bundleName_; }

    // The kind an entry of this name holds: "BundleManifest" is the manifest; by the final
    // extension, .template a template, .png a sprite, .wav/.ogg an audio clip, .ttf/.otf a font,
    // .clip a clip of keyframes, .states a state graph; anything else text.
    static AssetKind kindForName(std::string_view assetName);
    static const char* kindName(AssetKind kind);

protected:
    Asset(std::string name, AssetKind kind, std::string bundleName)
        : name_(std::move(name)), kind_(kind), bundleName_(std::move(bundleName)) {}

private:
    friend class AssetBundle;
    void destroyWithBundle() { markDestroyed(); }

    std::string name_;
    AssetKind kind_;
    std::string bundleName_;
};

} // namespace bundle
