/*
 * Turns a zip archive held in memory into named assets that are decoded on demand. Both ways of
 * opening end in one function that reads the archive and picks the bundle's name; the constructor
 * then indexes the entries by full name and by stem. A load goes from name to entry index to
 * decoder, and the same index keys the cache of decoded assets. The mutex guards archive and
 * cache, and a null archive marks the bundle as unloaded. Unloading drops both, then takes the
 * bundle off its registry.
 */
#include "platform/bundle/AssetBundle.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/Font.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/SoundClip.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/StateGraph.h"
#include "platform/bundle/TextFile.h"
#include "platform/bundle/ZipReader.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"

namespace bundle {

namespace {

// Logs the reason even when the caller passes no error string.
bool report(std::string* error, const std::string& why) {
    engine::Log::warning(why);
    if (error) *error = why;
    return false;
}

// The name a build wrote into the archive comment, or empty.
std::string nameFromComment(const std::string& comment) {
    nlohmann::json doc;
    try {
        doc = engine::JsonReader::parse(comment, "archive comment");
    } catch (const engine::JsonError&) {
        // A comment that is not JSON is no failure: the empty result makes open() use the fallback
        // name.
        return {};
    }
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string()) return doc["name"].get<std::string>();
    return {};
}

std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts the final extension: "Main.lua.bytes" becomes "Main.lua". A name without a dot, or whose
// last dot comes first, as in ".hidden", has an empty stem, which the constructor leaves out of
// the index.
std::string stemOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(0, dot);
}

} // namespace

// ---- opening ----

std::shared_ptr<AssetBundle> AssetBundle::loadFromFile(const std::string& path, std::string* error) {
    auto bytes = engine::FileSystem::tryReadFile(path);
    if (!bytes) {
        report(error, "AssetBundle " + path + " cannot be opened: no such file or it cannot be read");
        return nullptr;
    }
    return open(std::move(*bytes), fileName(path), error);
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(std::string bytes, std::string* error,
                                                         const std::string& fallbackName) {
    return open(std::move(bytes), fallbackName, error);
}

std::shared_ptr<AssetBundle> AssetBundle::open(std::string bytes, const std::string& fallbackName, std::string* error) {
    std::string why;
    auto archive = ZipReader::open(std::move(bytes), &why);
    if (!archive) {
        report(error, "AssetBundle " + (fallbackName.empty() ? std::string("from memory") : fallbackName) +
                          " cannot be opened: " + why);
        return nullptr;
    }
    std::string name = nameFromComment(archive->comment());
    if (name.empty()) name = fallbackName;
    return std::make_shared<AssetBundle>(Key{}, std::move(name), std::move(archive));
}

void AssetBundle::listedIn(std::weak_ptr<BundleRegistry> registry) {
    std::lock_guard lock(mutex_);
    registry_ = std::move(registry);
}

AssetBundle::AssetBundle(Key, std::string name, std::unique_ptr<ZipReader> archive)
    : name_(std::move(name)), archive_(std::move(archive)) {
    const auto& entries = archive_->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // emplace keeps a key that is already there, so of two entries with the same name the
        // first is found.
        byName_.emplace(entries[i].name, i);
        const std::string stem = stemOf(entries[i].name);
        if (!stem.empty()) byStem_.emplace(stem, i);  // the first entry of a stem wins
    }
}

AssetBundle::~AssetBundle() {
    // After an unload this removes the same bundle a second time. Only the raw pointer can be
    // passed, since no shared_ptr to the bundle can be made any more.
    if (auto registry = registry_.lock()) registry->remove(this);
}

// ---- listing ----

std::vector<std::string> AssetBundle::assetNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (!archive_) return names;
    for (const auto& e : archive_->entries()) names.push_back(e.name);
    return names;
}

// The caller holds the mutex and has checked archive_ first: the two maps survive an unload and
// would still give an index. Full names go before stems, so with entries "a.txt.bytes" and
// "a.txt", asking for "a.txt" finds the second, whatever their order.
std::ptrdiff_t AssetBundle::indexOf(const std::string& assetName) const {
    if (const auto it = byName_.find(assetName); it != byName_.end()) return static_cast<std::ptrdiff_t>(it->second);
    if (const auto it = byStem_.find(assetName); it != byStem_.end()) return static_cast<std::ptrdiff_t>(it->second);
    return -1;
}

bool AssetBundle::contains(const std::string& assetName) const {
    std::lock_guard lock(mutex_);
    return archive_ && indexOf(assetName) >= 0;
}

bool AssetBundle::describe(const std::string& assetName, AssetKind& kind, std::size_t& size) const {
    std::lock_guard lock(mutex_);
    const auto index = archive_ ? indexOf(assetName) : -1;
    // On false, kind and size keep the values the caller gave them.
    if (index < 0) return false;
    const auto& entry = archive_->entries()[static_cast<std::size_t>(index)];
    kind = Asset::kindForName(entry.name);
    size = entry.size;
    return true;
}

// ---- loading ----

std::shared_ptr<Asset> AssetBundle::loadAsset(const std::string& assetName, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!archive_) {
        report(error, "AssetBundle " + name_ + " is unloaded: cannot load " + assetName);
        return nullptr;
    }
    const auto index = indexOf(assetName);
    if (index < 0) {
        report(error, "AssetBundle " + name_ + " has no asset " + assetName);
        return nullptr;
    }
    // An exception from reading or decoding ends here as a null result with its reason, so one bad
    // entry leaves the bundle usable.
    try {
        return decode(static_cast<std::size_t>(index));
    } catch (const std::exception& e) {
        report(error, "AssetBundle " + name_ + ": " + e.what());
        return nullptr;
    }
}

// Runs under the mutex that loadAsset holds. The cache goes by entry index and not by the
// requested name, so a load by full name and one by stem hand out the same object.
std::shared_ptr<Asset> AssetBundle::decode(std::size_t index) {
    if (const auto it = loaded_.find(index); it != loaded_.end()) return it->second;
    const auto& entry = archive_->entries()[index];
    std::string bytes = archive_->read(entry, maxEntryBytes);
    std::shared_ptr<Asset> asset;
    switch (Asset::kindForName(entry.name)) {
    case AssetKind::Text: asset = std::make_shared<TextFile>(entry.name, name_, std::move(bytes)); break;
    case AssetKind::Template: asset = ObjectTemplate::parse(entry.name, name_, bytes); break;
    case AssetKind::Sprite: asset = Sprite::decodePng(entry.name, name_, bytes, entry.comment); break;
    case AssetKind::SoundClip: asset = SoundClip::decode(entry.name, name_, std::move(bytes)); break;
    case AssetKind::Font: asset = Font::decode(entry.name, name_, std::move(bytes)); break;
    case AssetKind::Manifest: asset = BundleManifest::parse(name_, bytes); break;
    case AssetKind::Clip: asset = MotionClip::parse(entry.name, name_, bytes); break;
    case AssetKind::StateGraph: asset = StateGraph::parse(entry.name, name_, bytes); break;
    }
    // Reached only when nothing threw: a failed entry is not remembered, and the next load tries
    // it again.
    loaded_.emplace(index, asset);
    return asset;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::loadAssets(std::string* error) {
    std::vector<std::shared_ptr<Asset>> assets;
    bool failed = false;
    // assetNames returns a copy and has released the mutex before the first loadAsset locks it; a
    // std::mutex must not be locked twice by one thread.
    for (const auto& name : assetNames()) {
        std::string why;
        if (auto asset = loadAsset(name, &why)) {
            assets.push_back(std::move(asset));
        } else if (!failed) {
            // Later failures reach only the log, through loadAsset.
            failed = true;
            if (error) *error = why;
        }
    }
    return assets;
}

// ---- unloading ----

void AssetBundle::unload(bool withAssets) {
    {
        std::lock_guard lock(mutex_);
        if (!archive_) return;
        if (withAssets) {
            // Must come before the clear, which drops the bundle's only way to reach assets that
            // others still hold.
            for (auto& [index, asset] : loaded_) asset->destroyWithBundle();
        }
        loaded_.clear();
        archive_.reset();
        markDestroyed();
    }
    // The mutex is free by now, so the registry can call the bundle's locking methods without a
    // deadlock.
    if (auto registry = registry_.lock()) registry->remove(this);
}

} // namespace bundle
