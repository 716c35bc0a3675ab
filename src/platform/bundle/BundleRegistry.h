#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace bundle {

class AssetBundle;

// The bundles of an engine loaded now, by name: what template references resolve against, and
// what a shutdown can list as still loaded. Whoever opens a bundle for an engine adds it here; it
// leaves when it unloads or is destroyed. When two loaded bundles share a name, the later one is
// found. The registry is an engine service; add, remove and find are safe from any thread.
class BundleRegistry : public std::enable_shared_from_this<BundleRegistry> {
public:
    // Adds the engine's registry (once, while the engine is set up).
    static BundleRegistry& install(engine::Engine& engine);
    // The engine's registry; throws engine::ServiceMissing before install.
    static std::shared_ptr<BundleRegistry> of(engine::Engine& engine);

    // Lists `bundle` while it stays loaded; returns it, for chaining.
    const std::shared_ptr<AssetBundle>& add(const std::shared_ptr<AssetBundle>& bundle);
    void remove(const AssetBundle* bundle);
    std::shared_ptr<AssetBundle> find(const std::string& name) const;
    // Names of the loaded bundles, in the order they were loaded.
    std::vector<std::string> loadedNames() const;

private:
    struct Item {
        std::string name;
        const AssetBundle* bundle;
        std::weak_ptr<AssetBundle> weak;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
};

} // namespace bundle
