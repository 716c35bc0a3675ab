#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "resources/AssetList.h"

namespace resources {

class KaAsset;

// The loads waiting for a fetch slot. Iteration shows them in the order they were queued; the
// next one to start is the one of the highest kind (UI before Default), and within a kind the one
// with the highest request number, that is the most recently requested. Every operation costs
// constant or logarithmic time in the length of the queue.
class LoadQueue {
public:
    using const_iterator = AssetList::const_iterator;

    void push_back(std::shared_ptr<KaAsset> asset);
    bool erase(const KaAsset* asset);
    bool contains(const KaAsset* asset) const { return loads_.contains(asset); }
    std::shared_ptr<KaAsset> find(const std::string& path) const { return loads_.find(path); }
    // Takes the next load to start off the queue; nullptr when it is empty.
    std::shared_ptr<KaAsset> takeNext();
    // Moves a queued load to its place after its kind or request number has changed.
    void reorder(const KaAsset& asset);
    void renamed(const KaAsset& asset) { loads_.renamed(asset); }
    void clear();

    std::size_t size() const { return loads_.size(); }
    bool empty() const { return loads_.empty(); }
    const_iterator begin() const { return loads_.begin(); }
    const_iterator end() const { return loads_.end(); }

private:
    // A load's place in the start order, taken from its kind and request number when it was queued
    // or last reordered.
    struct Rank {
        int kind;
        std::int64_t request;
        std::uint64_t queued;  // only request numbers set by hand can tie; the older entry wins then
        const KaAsset* asset;
        bool operator<(const Rank& other) const;
    };
    Rank rankOf(const KaAsset& asset, std::uint64_t queued) const;

    AssetList loads_;
    std::set<Rank> order_;
    std::unordered_map<const KaAsset*, std::set<Rank>::iterator> ranks_;
    std::uint64_t nextQueued_ = 0;
};

} // namespace resources
