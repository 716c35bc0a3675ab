#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"
#include "platform/engine/Object.h"

namespace bundle {

class BundleRegistry;
class ZipReader;

// A packed archive of assets (a zip file; see docs/bundle-format.md), opened whole into memory.
//
// Assets are decoded on first load and the same object is handed out again afterwards. While a
// bundle is loaded it may be listed by name in the BundleRegistry of an engine, where asset
// references of templates find it. Safe to use from one thread at a time per bundle.
class AssetBundle final : public engine::Object, public std::enable_shared_from_this<AssetBundle> {
public:
    struct Key {
    private:
        friend class AssetBundle;
        Key() = default;
    };

    // Entries larger than this are refused, so a crafted archive cannot make a load take gigabytes.
    static constexpr std::size_t maxEntryBytes = 256u << 20;

    // Opens a bundle, listed nowhere (BundleRegistry::add lists it for an engine); nullptr with the
    // reason in `error` (and a warning in the log) on failure.
    static std::shared_ptr<AssetBundle> loadFromFile(const std::string& path, std::string* error = nullptr);
    // `fallbackName` names a bundle whose archive does not carry its own name.
    static std::shared_ptr<AssetBundle> loadFromMemory(std::string bytes, std::string* error = nullptr,
                                                       const std::string& fallbackName = "");

    AssetBundle(Key, std::string name, std::unique_ptr<ZipReader> archive);
    ~AssetBundle() override;

    std::string name() const override { return name_; }
    std::string typeName() const override { return "AssetBundle"; }

    // Asset names in the bundle's own order; empty once unloaded.
    std::vector<std::string> assetNames() const;
    bool contains(const std::string& assetName) const;
    // The kind and stored size of an entry (for listings), or false when there is none.
    bool describe(const std::string& assetName, AssetKind& kind, std::size_t& size) const;

    // The asset of that name; a name matches with or without its final extension ("Main.lua.bytes"
    // is found as "Main.lua" too). nullptr, with the reason in `error` and the log, when there is no
    // such asset, it does not decode, or the bundle is unloaded.
    std::shared_ptr<Asset> loadAsset(const std::string& assetName, std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> loadAsset(const std::string& assetName, std::string* error = nullptr) {
        return std::dynamic_pointer_cast<T>(loadAsset(assetName, error));
    }
    // Every asset that loads, in the bundle's order; `error` gets the first failure.
    std::vector<std::shared_ptr<Asset>> loadAssets(std::string* error = nullptr);

    // Closes the bundle. With true, the assets already taken from it are destroyed too (handles to
    // them read as missing); with false they stay valid. A second call does nothing.
    void unload(bool withAssets);
    bool isLoaded() const { return alive(); }

private:
    friend class BundleRegistry;
    // Where the bundle leaves when it unloads; set once, by the registry that lists it.
    void listedIn(std::weak_ptr<BundleRegistry> registry);
    static std::shared_ptr<AssetBundle> open(std::string bytes, const std::string& fallbackName, std::string* error);
    std::ptrdiff_t indexOf(const std::string& assetName) const;
    std::shared_ptr<Asset> decode(std::size_t index);

    std::string name_;
    // Where the bundle is listed while loaded.
    std::weak_ptr<BundleRegistry> registry_;
    mutable std::mutex mutex_;
    std::unique_ptr<ZipReader> archive_;
    std::map<std::string, std::size_t> byName_;
    std::map<std::string, std::size_t> byStem_;
    std::map<std::size_t, std::shared_ptr<Asset>> loaded_;
};

} // namespace bundle
