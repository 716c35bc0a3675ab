/*
 * Sorts bundle entries into asset kinds by name alone, without looking at their bytes, and gives
 * each kind a printable name. An unknown or absent extension counts as text, so no name is
 * refused.
 */
#include "platform/bundle/Asset.h"

#include <algorithm>
#include <cctype>

namespace bundle {

namespace {
// Takes what follows the last dot, in lower case: "Click.WAV" gives "wav", "Main.lua.bytes" gives
// "bytes".
std::string lowerExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    // std::tolower is undefined for negative values, so each char passes through unsigned char
    // first.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}
} // namespace

AssetKind Asset::kindForName(std::string_view assetName) {
    if (assetName == "BundleManifest") return AssetKind::Manifest;
    const std::string ext = lowerExtension(assetName);
    if (ext == "template") return AssetKind::Template;
    if (ext == "png") return AssetKind::Sprite;
    if (ext == "wav" || ext == "ogg") return AssetKind::SoundClip;
    if (ext == "ttf" || ext == "otf") return AssetKind::Font;
    if (ext == "clip") return AssetKind::Clip;
    if (ext == "states") return AssetKind::StateGraph;
    return AssetKind::Text;
}

const char* Asset::kindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Text: return "TextFile";
    case AssetKind::Template: return "ObjectTemplate";
    case AssetKind::Sprite: return "Sprite";
    case AssetKind::SoundClip: return "SoundClip";
    case AssetKind::Font: return "Font";
    case AssetKind::Manifest: return "BundleManifest";
    case AssetKind::Clip: return "MotionClip";
    case AssetKind::StateGraph: return "StateGraph";
    }
    // Reached only by a value outside the cases above.
    return "Asset";
}

} // namespace bundle
