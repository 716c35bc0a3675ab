#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bundle {

class AssetBundle;

// The bundles loaded now, by name: what template references resolve against, and what a
// shutdown can list as still loaded. A bundle enters when it opens and leaves when it unloads or
// is destroyed; when two loaded bundles share a name, the later one is found.
class BundleRegistry {
public:
    static BundleRegistry& instance();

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
