#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace resources {

class KaAsset;

// Loads in the order they were added. Finding a load by path (the first added of that path) and
// adding or removing one take constant time, however many loads the list holds. A load is in the
// list at most once; adding it again changes nothing.
class AssetList {
public:
    using Entries = std::list<std::shared_ptr<KaAsset>>;
    using const_iterator = Entries::const_iterator;

    void push_back(std::shared_ptr<KaAsset> asset);
    // True when the load was in the list.
    bool erase(const KaAsset* asset);
    bool erase(const std::shared_ptr<KaAsset>& asset) { return erase(asset.get()); }
    bool contains(const KaAsset* asset) const { return places_.contains(asset); }
    // The list's own handle of a listed load, or nullptr.
    std::shared_ptr<KaAsset> owner(const KaAsset* asset) const;
    // The first load added with this exact path (case-sensitive), or nullptr.
    std::shared_ptr<KaAsset> find(const std::string& path) const;
    // Files the load under its current path, after its path has changed.
    void renamed(const KaAsset& asset);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    struct Place {
        Entries::iterator entry;
        std::uint64_t order;  // grows with every addition: list order
        std::string path;     // the path it is found by
    };
    void indexPath(const std::string& path, const KaAsset* asset);
    void unindexPath(const std::string& path, const KaAsset* asset);

    Entries entries_;
    std::unordered_map<const KaAsset*, Place> places_;
    std::unordered_multimap<std::string, const KaAsset*> byPath_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace resources
