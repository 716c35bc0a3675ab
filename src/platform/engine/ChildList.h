#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class Transform;

// The ordered children of a transform. Taking any child out, and putting one in at either end,
// cost the same however many siblings there are, so that a layer of 100,000 windows is filled,
// reordered to the front one by one and emptied in linear time. A child taken out of the middle
// leaves a hole; the holes close in one pass when the list is next read in order or by position.
// Each child keeps its slot in the list (Transform::slot_), which is how it is found.
class ChildList {
public:
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The children in order; valid until the list changes.
    std::span<Transform* const> items() const;
    Transform* at(std::size_t index) const { return items()[index]; }
    // The position of a child of this list.
    std::size_t indexOf(const Transform& child) const;

    void pushBack(Transform& child);
    void pushFront(Transform& child);
    // At `index` (clamped to the ends).
    void insert(std::size_t index, Transform& child);
    // Takes out a child of this list.
    void remove(Transform& child);

private:
    void compact() const;
    void place(std::size_t slot, Transform& child) const;
    void growFront();

    // Used slots are begin_ to end_; room for children put in front lies below begin_.
    mutable std::vector<Transform*> slots_;
    mutable std::size_t begin_ = 0;
    mutable std::size_t end_ = 0;
    mutable std::size_t holes_ = 0;
    std::size_t count_ = 0;
};

} // namespace engine
