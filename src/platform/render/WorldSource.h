#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/SortKey.h"

namespace render {

// One item a camera sees, as a source handed it over: to be sorted, then drawn or hit. Equal
// keys keep the order of `sequence`: the source's place, then the item's number.
struct WorldCandidate {
    std::uint64_t key = 0;
    std::uint64_t sequence = 0;
    std::uint32_t source() const { return static_cast<std::uint32_t>(sequence >> 32); }
    std::uint32_t item() const { return static_cast<std::uint32_t>(sequence); }
    friend bool operator<(const WorldCandidate& a, const WorldCandidate& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    }
};

// Collects the candidates of one source for one camera.
class CandidateSink {
public:
    CandidateSink(std::vector<WorldCandidate>& out, std::uint32_t source) : out_(out), source_(source) {}
    void add(std::uint32_t item, const SortKey& key) {
        out_.push_back({key.packed(), (static_cast<std::uint64_t>(source_) << 32) | item});
    }

private:
    std::vector<WorldCandidate>& out_;
    std::uint32_t source_;
};

// What layers above the render layer draw through cameras (the world's sprite renderers, canvases
// placed in a camera's space or in the world) offer the frame builder and the event system. Items
// are numbered by the source; a number stays valid from `prepare` to the end of that frame's
// drawing or hit test.
class WorldSource {
public:
    virtual ~WorldSource() = default;

    // Once per frame (or hit test), before any camera asks: work every camera shares, such as
    // the items' world placement.
    virtual void prepare() {}
    // The items this camera draws whose bounds meet `area` (a world rectangle: the view, or the
    // point under the pointer), with their sort keys.
    virtual void collect(const CameraView& view, const engine::Rect& area, CandidateSink& out) = 0;
    // Appends an item's quads and texts, in the view's pixels, each clipped to the view's
    // viewport (`view.pixelRect`) or to a part of it.
    virtual void emit(const CameraView& view, std::uint32_t item, DrawList& out) = 0;
    // Whether the item takes the pointer at this world point (`pixel`: the same point in the
    // view's pixels). Items are asked topmost first.
    virtual bool hits(const CameraView& view, std::uint32_t item, engine::Vector2 world, engine::Vector2 pixel) = 0;
    // The object the item belongs to.
    virtual engine::GameObject* objectOf(std::uint32_t item) = 0;
};

} // namespace render
