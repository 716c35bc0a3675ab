/*
 * Keeps each rectangle's measured sizes and arrange flags in its layoutState_ and brings the
 * marked ones up to date in batches. Changes arrive through the static functions, which drop the
 * measures up the chain of parent layouts and queue the topmost one in roots_. run() settles
 * waiting placements, works through the queue with outer layouts first and widths before heights,
 * settles again and then tells the canvases. Sizes that change meanwhile come back through
 * sizeChanged and queue a further round. The layouts call sizesOf, keptSize and placeAlong in turn
 * to measure and place their children.
 */
#include "platform/ui/layout/LayoutPass.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/Toolkit.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/ui/layout/ChildLayout.h"
#include "platform/ui/layout/FitToContent.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextLines.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Utf8.h"

namespace ui {

using engine::Vector2;

namespace {

// Rounds after which a pass leaves what is still changing to the next frame: layouts that keep
// resizing each other (a fit under a layout that sizes it) must not hold the frame.
constexpr int kRounds = 8;

// The kind of part each layout component is: found by it, not by a cast.
template <class T>
constexpr UiComponent::PartKind kindOf();
// The general template has no body, so a further kind of component needs its own specialization
// here before layoutPart can look for it.
template <>
constexpr UiComponent::PartKind kindOf<ChildLayout>() { return UiComponent::PartKind::Layout; }
template <>
constexpr UiComponent::PartKind kindOf<FitToContent>() { return UiComponent::PartKind::Fit; }
template <>
constexpr UiComponent::PartKind kindOf<LayoutHints>() { return UiComponent::PartKind::Hints; }

// The cast rests on partKind alone: a component that reports Layout must derive from ChildLayout,
// and likewise for the other two. If there are several of a kind, the first in parts() counts.
template <class T>
T* layoutPart(const UiTransform& rect) {
    for (UiComponent* part : rect.parts()) {
        if (part->partKind() == kindOf<T>()) return static_cast<T*>(part);
    }
    return nullptr;
}

UiTransform* parentRect(const UiTransform& rect) { return UiTransform::of(rect.parent()); }

// A layout or fit that sets sizes and places.
bool arranges(const UiTransform& rect) { return layoutPart<ChildLayout>(rect) || layoutPart<FitToContent>(rect); }

bool hasLayoutPart(const UiTransform& rect) {
    return std::any_of(rect.parts().begin(), rect.parts().end(),
                       [](const UiComponent* p) { return UiComponent::isLayoutKind(p->partKind()); });
}

// Whether anything of a layout depends on the rectangle: its own layout parts, or its parent's layout.
bool takesPart(const UiTransform& rect) {
    if (hasLayoutPart(rect)) return true;
    const UiTransform* p = parentRect(rect);
    return p && layoutPart<ChildLayout>(*p);
}

// Null for a rectangle without a game object. The callers differ in what they do then: changes are
// ignored, a placement is settled at once, and canvasChangedLater returns false.
LayoutPass* passOf(const UiTransform& rect) {
    const engine::GameObject* o = rect.gameObject();
    return o ? &Toolkit::of(o->engine()).layoutPass() : nullptr;
}

// Counts the transform itself: a root has depth 1, its child 2, and null 0.
std::size_t depthOf(const engine::Transform* t) {
    std::size_t depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

float along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

} // namespace

// Both hooks call the same run(), which returns at once when nothing is waiting, so the second
// costs next to nothing in a quiet frame.
LayoutPass::LayoutPass(engine::Engine& engine)
    : engine_(engine),
      startHook_(engine.addFrameHook(engine::FrameStage::Start, [this] { run(); })),
      endHook_(engine.addFrameHook(engine::FrameStage::EndOfFrame, [this] { run(); })) {}

// The hooks hold a bare pointer to this pass, so they must be gone before it is.
LayoutPass::~LayoutPass() {
    engine_.removeFrameHook(startHook_);
    engine_.removeFrameHook(endHook_);
}

LayoutPass& LayoutPass::of(engine::Engine& engine) { return Toolkit::of(engine).layoutPass(); }

// ---- changes ----

void LayoutPass::contentChanged(UiTransform& rect) {
    LayoutPass* pass = passOf(rect);
    if (!pass || !takesPart(rect)) return;
    pass->mark(rect);
}

void LayoutPass::sizeChanged(UiTransform& rect, Vector2 before) {
    LayoutPass* pass = passOf(rect);
    if (!pass || !takesPart(rect)) return;
    // In a running pass, sizes change because of the pass itself. Marking would drop all measures
    // up to the top layout and arrange it all again, so followSize drops just what depends on the
    // new size.
    if (pass->running_) {
        pass->followSize(rect, before);
    } else {
        pass->mark(rect);
    }
}

void LayoutPass::placeLater(UiTransform& rect) {
    if (LayoutPass* pass = passOf(rect)) {
        pass->placements_.emplace_back(&rect);
    } else {
        rect.settle();
    }
}

bool LayoutPass::canvasChangedLater(const UiTransform& rect) {
    LayoutPass* pass = passOf(rect);
    if (!pass) return false;
    // The const is cast away because tellCanvases later clears the rectangle's pending flag. The
    // reference is checked there, as the rectangle may be gone by then.
    pass->changedTrees_.emplace_back(const_cast<UiTransform*>(&rect));
    return true;
}

// Climbs for as long as the parent has a ChildLayout, since such a parent's size is made of its
// children's. For a text in a row in a column in a plain panel, the text, row and column lose
// their measures, and only the column is queued: arrangeAxis reaches the row from it.
void LayoutPass::mark(UiTransform& element) {
    const auto invalidate = [](UiTransform& r) {
        r.layoutState_.measured[0] = r.layoutState_.measured[1] = false;
        const bool own = arranges(r);
        r.layoutState_.needsArrange[0] = r.layoutState_.needsArrange[1] = own;
    };
    invalidate(element);
    UiTransform* top = &element;
    for (UiTransform* p = parentRect(element); p && layoutPart<ChildLayout>(*p); p = parentRect(*p)) {
        invalidate(*p);
        top = p;
    }
    // An element that has only hints and stands in no layout has nothing to arrange.
    if (arranges(*top)) queue(*top);
}

void LayoutPass::queue(UiTransform& root) {
    // Keeps a root in the list once, however often it is marked. runQueued clears the flag when it
    // takes the root out.
    if (root.layoutState_.queued) return;
    root.layoutState_.queued = true;
    roots_.emplace_back(&root);
}

// A size the pass set, or that a rectangle took from its parent by its anchors while the pass ran.
// What an element asks for across does not follow its own size, but its height may follow its
// width (wrapped text, a grid's rows): a new width takes its height's measure and those of the
// layouts above it that add it up. Its own layout must arrange its children in the new size.
void LayoutPass::followSize(UiTransform& rect, Vector2 before) {
    const Vector2 now = rect.size();
    if (now.x != before.x) {
        rect.layoutState_.measured[1] = false;
        for (UiTransform* p = parentRect(rect); p && layoutPart<ChildLayout>(*p); p = parentRect(*p))
            p->layoutState_.measured[1] = false;
    }
    if (!arranges(rect)) return;
    // A new width needs both axes arranged, as heights may follow it; a new height leaves the
    // widths alone.
    if (now.x != before.x) rect.layoutState_.needsArrange[0] = true;
    rect.layoutState_.needsArrange[1] = true;
    // Queued even though a layout above may reach it in this same round: arrangeAxis then clears
    // the flags, and the queued entry finds nothing left to do.
    queue(rect);
}

// ---- running ----

void LayoutPass::run() {
    // The running_ test also stops a nested call, which would otherwise work on the lists while
    // the outer one walks them.
    if (running_ || (roots_.empty() && placements_.empty() && changedTrees_.empty())) return;
    running_ = true;
    const engine::TraceScope scope(engine_.trace(), "ui", "layout");
    // Comes first so that the layouts work with settled rectangles; whatever this queues is still
    // taken by runQueued below.
    settlePlacements();
    runQueued();
    // The layouts placed rectangles too.
    settlePlacements();
    // Comes last, so that canvases whose trees the layouts changed hear of it in this same run.
    tellCanvases();
    running_ = false;
}

// Walks by index and reads the size anew each turn, because settle may append to the list and move
// its storage, which would break an iterator.
void LayoutPass::settlePlacements() {
    // Placing one may ask for more (a child that follows its size): they join the list.
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        if (UiTransform* rect = placements_[i].get()) rect->settle();
    }
    placements_.clear();
}

void LayoutPass::tellCanvases() {
    // The list is taken out first, so that a change noted while a canvas is told goes into a fresh
    // list and waits for the next pass.
    const auto trees = std::move(changedTrees_);
    changedTrees_.clear();
    for (const auto& ref : trees) {
        UiTransform* rect = ref.get();
        if (!rect) continue;
        rect->canvasChangePending_ = false;
        if (Canvas* c = rect->canvas()) c->invalidate();
    }
}

void LayoutPass::runQueued() {
    for (int round = 0; round < kRounds && !roots_.empty(); ++round) {
        // What gets queued from here on lands in the emptied roots_ and makes up the next round;
        // after the last round it stays there for the next pass.
        std::vector<engine::Ref<UiTransform>> batch = std::move(roots_);
        roots_.clear();
        std::erase_if(batch, [](const engine::Ref<UiTransform>& r) { return !r; });
        // Cleared before arranging, so that a root resized in this round can be queued again.
        for (const auto& r : batch) r->layoutState_.queued = false;
        // Outer layouts first: they may resize the inner ones, which then need one arrangement only.
        std::stable_sort(batch.begin(), batch.end(),
                         [](const auto& a, const auto& b) { return depthOf(a.get()) < depthOf(b.get()); });
        // All widths of the batch come before its heights, because a wrapped text's or a tile
        // layout's height is worked out from its width.
        for (int axis = 0; axis < 2; ++axis) {
            for (const auto& r : batch) {
                // The flag is already down if an outer layout of the batch reached this one. An
                // inactive root leaves the queue with its flag still up.
                if (r && r->gameObject()->activeInTree() && r->layoutState_.needsArrange[axis]) arrangeAxis(*r, axis);
            }
        }
    }
}

void LayoutPass::rebuild(UiTransform& root) {
    std::vector<UiTransform*> tree{&root};
    // The list grows while it is walked, so it ends up holding the whole subtree, inactive
    // children included.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        UiTransform& r = *tree[i];
        r.layoutState_.measured[0] = r.layoutState_.measured[1] = false;
        r.layoutState_.needsArrange[0] = r.layoutState_.needsArrange[1] = arranges(r);
        for (engine::Transform* child : r.children()) {
            if (auto* c = UiTransform::of(child)) tree.push_back(c);
        }
    }
    // Called from within a running pass, this resets the flags but arranges nothing itself.
    if (!running_ && root.gameObject()->activeInTree()) {
        running_ = true;
        arrangeAxis(root, 0);
        arrangeAxis(root, 1);
        // Also takes the roots that were already waiting elsewhere, not just those of this tree.
        runQueued();
        running_ = false;
    }
    // What the layouts above it make of its new size waits for the next pass.
    if (const UiTransform* p = parentRect(root); p && layoutPart<ChildLayout>(*p)) mark(root);
}

// The order matters: the fit sets the rectangle's own size, the layout then places the children
// inside that size, and only then do the children arrange theirs.
void LayoutPass::arrangeAxis(UiTransform& rect, int axis) {
    // Lowered before the work, so that a resize caused below can raise it again for a later round.
    rect.layoutState_.needsArrange[axis] = false;
    ++arranged_;
    if (const FitToContent* fit = layoutPart<FitToContent>(rect); fit && fit->along(axis) != FitToContent::Fit::None) {
        const LayoutSizes s = sizesOf(rect, axis);
        const float size = fit->along(axis) == FitToContent::Fit::Minimum ? s.minimum : s.preferred;
        const engine::Rect parent = rect.parentRect();
        Vector2 delta = rect.sizeDelta();
        // sizeDelta is what the size adds to the span between the anchors. With anchors at 0.25
        // and 0.75 in a parent 400 wide the span is 200, so a fitted width of 260 needs a delta of
        // 60.
        const float span = axis == 0 ? (rect.anchorMax().x - rect.anchorMin().x) * parent.width
                                     : (rect.anchorMax().y - rect.anchorMin().y) * parent.height;
        (axis == 0 ? delta.x : delta.y) = size - span;
        // Writing only a real change lets the rounds come to an end.
        if (delta != rect.sizeDelta()) rect.setSizeDelta(delta);
    }
    if (const ChildLayout* layout = layoutPart<ChildLayout>(rect)) layout->arrange(rect, axis, childrenOf(rect), *this);
    // Goes through the direct children, not childrenOf: an excluded child is not placed by this
    // layout, but its own layout still has to run.
    for (engine::Transform* child : rect.children()) {
        auto* c = UiTransform::of(child);
        if (c && c->gameObject()->active() && c->layoutState_.needsArrange[axis]) arrangeAxis(*c, axis);
    }
}

// ---- measuring ----

LayoutSizes LayoutPass::sizesOf(UiTransform& element, int axis) {
    UiTransform::LayoutState& state = element.layoutState_;
    // The answer holds until mark, followSize or rebuild drops it, so layouts may ask for the same
    // child repeatedly at little cost.
    if (state.measured[axis]) return state.sizes[axis];
    ++measured_;
    LayoutSizes s;
    // With a layout, the element's own text or image is not asked; its children speak for it.
    if (const ChildLayout* layout = layoutPart<ChildLayout>(element)) {
        s = layout->measure(element, axis, childrenOf(element), *this);
    } else {
        s = contentSizes(element, axis);
    }
    if (const LayoutHints* hints = layoutPart<LayoutHints>(element)) {
        // Zero counts as set, so a hint of 0 can take away what the content asks for.
        if (const float v = along(hints->minimum(), axis); v >= 0) s.minimum = v;
        if (const float v = along(hints->preferred(), axis); v >= 0) s.preferred = v;
        if (const float v = along(hints->flexible(), axis); v >= 0) s.flexible = v;
    }
    // A minimum hint of 60 over a content of 40 makes the preferred size 60 too; the layouts rely
    // on preferred never being below minimum.
    s.preferred = std::max(s.preferred, s.minimum);
    state.sizes[axis] = s;
    state.measured[axis] = true;
    return s;
}

// A text asks for its lines' size (unwrapped for its width, wrapped at its width for its height),
// an image for its sprite's; the larger of them counts.
LayoutSizes LayoutPass::contentSizes(UiTransform& element, int axis) {
    LayoutSizes s;
    for (UiComponent* part : element.parts()) {
        if (part->partKind() != UiComponent::PartKind::Drawable) continue;
        if (const auto* image = dynamic_cast<const Image*>(part)) {
            if (const auto sprite = image->shownSprite()) {
                s.preferred = std::max(s.preferred, static_cast<float>(axis == 0 ? sprite->width() : sprite->height()));
            }
        } else if (const auto* text = dynamic_cast<const Text*>(part); text && !text->text().empty()) {
            // A scale of zero becomes 1, as the result is divided by it below.
            const float scale = std::fabs(element.worldScale().y) > 0 ? std::fabs(element.worldScale().y) : 1;
            // Text is measured in screen pixels: font size 14 at scale 1.5 is measured at 21.
            const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * scale)));
            TextMeasurer& measurer = TextMeasurer::of(engine_);
            const std::u32string chars = Utf8::decode(text->text());
            const auto width = [&](std::size_t b, std::size_t e) {
                return measurer.width(text->font(), pixels, std::u32string_view(chars).substr(b, e - b));
            };
            // At least 1 for heights, because 0 stands for no wrapping.
            const float wrap = axis == 0 ? 0 : std::max(1.0f, std::round(element.size().x * scale));
            const auto lines = TextLines::breakLines(chars, wrap, width);
            float size = 0;
            if (axis == 0) {
                for (const TextLine& l : lines) size = std::max(size, l.width);
            } else {
                const TextMeasurer::LineMetrics m = measurer.metrics(text->font(), pixels);
                const float step = std::max(0.0f, std::round(m.lineSkip * text->lineSpacing()));
                // The first line counts its full height, each further one a step: 3 lines of
                // height 20 with a step of 24 make 68.
                size = std::round(m.height) + static_cast<float>(lines.size() - 1) * step;
            }
            // Rounding up before dividing keeps a text from wrapping in its own preferred width:
            // 100.2 pixels become 101, whereas 100 would be too narrow for the last word.
            s.preferred = std::max(s.preferred, std::ceil(size) / scale);
        }
    }
    return s;
}

// The fitted size is worked out rather than read, because the child's own fit runs after its
// parent's layout and its current size may be out of date.
float LayoutPass::keptSize(UiTransform& child, int axis) {
    if (const FitToContent* fit = layoutPart<FitToContent>(child); fit && fit->along(axis) != FitToContent::Fit::None) {
        const LayoutSizes s = sizesOf(child, axis);
        return fit->along(axis) == FitToContent::Fit::Minimum ? s.minimum : s.preferred;
    }
    return along(child.size(), axis);
}

// ---- placing ----

void LayoutPass::placeAlong(UiTransform& child, int axis, float start, float size) {
    Vector2 low = child.anchorMin();
    Vector2 high = child.anchorMax();
    Vector2 position = child.anchoredPosition();
    Vector2 delta = child.sizeDelta();
    const Vector2 pivot = child.pivot();
    // With both anchors on one edge the delta is the size itself, and the position is that of the
    // pivot. Start 10, size 100 and pivot 0.5 give x = 60; downwards, start 10, size 40 and pivot
    // 0.5 give y = -30.
    if (axis == 0) {
        low.x = high.x = 0;
        delta.x = size;
        position.x = start + pivot.x * size;
    } else {
        // Measured down from the parent's top edge.
        low.y = high.y = 1;
        delta.y = size;
        position.y = -(start + (1 - pivot.y) * size);
    }
    // An unchanged child is not written, so it sets off no further size changes.
    if (low != child.anchorMin() || high != child.anchorMax() || position != child.anchoredPosition() ||
        delta != child.sizeDelta()) {
        child.setPlacement(low, high, pivot, position, delta);
    }
}

// Keeps the order of the children, which is the order in which the layouts place them.
std::vector<UiTransform*> LayoutPass::childrenOf(const UiTransform& rect) {
    std::vector<UiTransform*> out;
    out.reserve(rect.children().size());
    for (engine::Transform* child : rect.children()) {
        auto* c = UiTransform::of(child);
        if (!c || !c->gameObject()->active()) continue;
        if (const LayoutHints* h = layoutPart<LayoutHints>(*c); h && h->excluded()) continue;
        out.push_back(c);
    }
    return out;
}

} // namespace ui
