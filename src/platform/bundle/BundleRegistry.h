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
// what a shutdown can list as still loaded. A bundle enters the registry of the engine running
// when it opens (none without an engine) and leaves when it unloads or is destroyed; when two
// loaded bundles share a name, the later one is found. The registry lives as long as its engine;
// add, remove and find are safe from any thread.
class BundleRegistry {
public:
    // The engine's registry, made on first use (main thread).
    static std::shared_ptr<BundleRegistry> of(engine::Engine& engine);
    // The running engine's registry, or nullptr without an engine (main thread).
    static std::shared_ptr<BundleRegistry> current();

    void add(const std::shared_ptr<AssetBundle>& bundle);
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
