/*
 * Keeps the children in one vector with spare slots in front, where nulls between children are
 * holes counted by holes_. While the list is not empty, its first and last used slots hold a
 * child. Each child records its own slot, so code that moves one must go through place, and code
 * that relies on positions must call compact first.
 */
#include "platform/engine/ChildList.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace engine {

namespace {
// Room made in front at least, when a child is put in front of a list that has none.
constexpr std::size_t kMinFrontRoom = 8;
} // namespace

std::span<Transform* const> ChildList::items() const {
    compact();
    return {slots_.data() + begin_, count_};
}

// A hole ahead of the child would count as a sibling, so holes close first: begin_ 8 and slot 10
// then give 2.
std::size_t ChildList::indexOf(const Transform& child) const {
    compact();
    return child.slot_ - begin_;
}

void ChildList::place(std::size_t slot, Transform& child) const {
    slots_[slot] = &child;
    child.slot_ = slot;
}

void ChildList::pushBack(Transform& child) {
    slots_.push_back(nullptr);
    place(slots_.size() - 1, child);
    ++count_;
}

void ChildList::pushFront(Transform& child) {
    if (begin_ == 0) growFront();
    place(--begin_, child);
    ++count_;
}

void ChildList::insert(std::size_t index, Transform& child) {
    if (index == 0) {
        pushFront(child);
        return;
    }
    if (index >= count_) {
        pushBack(child);
        return;
    }
    compact();
    const std::size_t at = begin_ + index;
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), &child);
    // Everything from `at` on has moved up one slot, so each child's record is renewed.
    for (std::size_t slot = at; slot < slots_.size(); ++slot) place(slot, *slots_[slot]);
    ++count_;
}

void ChildList::remove(Transform& child) {
    const std::size_t slot = child.slot_;
    slots_[slot] = nullptr;
    --count_;
    if (count_ == 0) {
        slots_.clear();
        begin_ = holes_ = 0;
        return;
    }
    if (slot == begin_) {
        // Nulls next to the removed front become spare room and stop counting as holes. The loop
        // ends because count_ is above zero.
        for (++begin_; !slots_[begin_]; ++begin_) --holes_;
    } else if (slot == slots_.size() - 1) {
        for (slots_.pop_back(); !slots_.back(); slots_.pop_back()) --holes_;
    } else {
        ++holes_;
    }
    // A list that children leave at the front and join at the back would otherwise only grow.
    if (begin_ > kMinFrontRoom && begin_ > 2 * count_) {
        // With 4 children left, this happens once begin_ is 9 or more.
        std::size_t to = 0;
        for (std::size_t from = begin_; from < slots_.size(); ++from) {
            if (slots_[from]) place(to++, *slots_[from]);
        }
        slots_.resize(to);
        begin_ = holes_ = 0;
    }
}

void ChildList::compact() const {
    if (holes_ == 0) return;
    std::size_t to = begin_;
    for (std::size_t from = begin_; from < slots_.size(); ++from) {
        if (slots_[from]) place(to++, *slots_[from]);
    }
    slots_.resize(to);
    holes_ = 0;
}

void ChildList::growFront() {
    // Room grows with the list (8 slots for 3 children, 20 for 20), which keeps repeated front
    // insertion linear overall.
    const std::size_t room = std::max(kMinFrontRoom, count_);
    std::vector<Transform*> grown(room);
    grown.reserve(room + count_ * 2);
    for (std::size_t from = begin_; from < slots_.size(); ++from) {
        if (slots_[from]) grown.push_back(slots_[from]);
    }
    slots_ = std::move(grown);
    for (std::size_t slot = room; slot < slots_.size(); ++slot) place(slot, *slots_[slot]);
    begin_ = room;
    holes_ = 0;
}

} // namespace engine
