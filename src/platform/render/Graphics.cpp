/*
 * Builds the frame's list of passes and draw items from the registered cameras and world sources,
 * and finds what lies under a screen point. For each camera that draws, the sources offer
 * candidates, these are sorted into drawing order, and each source then emits its own items into
 * the shared list. Raycasts use the same collecting and sorting but walk the results backwards,
 * from the top down. The frame, the candidates and the camera list are members reused between
 * calls, so a new build overwrites the last one.
 */
#include "platform/render/Graphics.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenSource.h"
#include "platform/render/TargetDrawer.h"
#include "platform/render/Texture.h"

namespace render {

namespace {

// Texture keys above this start again from 1: they only group items of equal place.
constexpr std::size_t kMostRuntimeKeys = 4096;
// Keys for Texture objects run from 8192 to 12287, while keys for names count up from 1.
constexpr std::uint16_t kFirstRuntimeKey = 8192;

} // namespace

Graphics& Graphics::install(engine::Engine& engine) { return engine.services().emplace<Graphics>(engine); }

Graphics& Graphics::of(engine::Engine& engine) { return engine.services().get<Graphics>(); }

Graphics::Graphics(engine::Engine& engine) : engine_(engine) {}

Graphics::~Graphics() = default;

// ---- what draws ----

void Graphics::addCamera(Camera& camera) { cameras_.emplace_back(&camera); }

void Graphics::removeCamera(const Camera& camera) {
    // References whose camera is already gone are dropped along with the one asked for.
    std::erase_if(cameras_, [&](const engine::Ref<Camera>& c) { return !c || c.get() == &camera; });
}

std::vector<Camera*> Graphics::drawingCameras() const {
    std::vector<Camera*> out;
    drawingCameras(out);
    return out;
}

void Graphics::drawingCameras(std::vector<Camera*>& out) const {
    out.clear();
    for (const auto& ref : cameras_) {
        if (Camera* c = ref.get(); c && c->enabledAndActive()) out.push_back(c);
    }
    // Cameras with a target texture go first, so that a screen camera can show what they drew in
    // the same frame. Lower depth follows, and the sequence number settles equal depths, which
    // std::sort would otherwise leave in no fixed order.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        const bool aScreen = a->targetTexture() == nullptr;
        const bool bScreen = b->targetTexture() == nullptr;
        if (aScreen != bScreen) return bScreen;
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return a->sequence() < b->sequence();
    });
}

void Graphics::addWorldSource(WorldSource& source) { sources_.push_back(&source); }

// The list holds bare pointers, so a source has to be removed before it is destroyed.
void Graphics::removeWorldSource(const WorldSource& source) { std::erase(sources_, &source); }

std::uint16_t Graphics::textureKey(const std::string& name) {
    // A name seen before keeps its first key, because emplace leaves an existing entry alone; new
    // names get 1, 2, 3 and so on.
    const auto [it, added] = textureKeys_.emplace(name, static_cast<std::uint16_t>(textureKeys_.size() + 1));
    return it->second;
}

std::uint16_t Graphics::textureKey(const Texture& texture) {
    // Emptying the map gives textures new keys the next time they are asked for, so a key serves
    // for grouping and does not identify a texture.
    if (runtimeKeys_.size() >= kMostRuntimeKeys) runtimeKeys_.clear();
    const auto next = static_cast<std::uint16_t>(kFirstRuntimeKey + runtimeKeys_.size());
    return runtimeKeys_.emplace(&texture, next).first->second;
}

// ---- frames ----

const Frame& Graphics::buildFrame() {
    buildPasses(true);
    return frame_;
}

// Leaves out the screen's cameras and canvases. It fills the same frame_ as buildFrame(), so a
// reference kept from that call now shows this frame.
const Frame& Graphics::buildTargetFrame() {
    buildPasses(false);
    return frame_;
}

void Graphics::buildPasses(bool screen) {
    frame_.clear();
    // Sources prepare once per build, before the first camera collects from them.
    for (WorldSource* source : sources_) source->prepare();
    drawingCameras(drawing_);
    for (Camera* camera : drawing_) {
        if (camera->targetTexture() || screen) addCameraPass(*camera);
    }
    if (!screen) return;
    const engine::Screen& s = engine_.screen();
    // The screen-space pass comes last, to lie over the cameras' drawing. It is added even without
    // a screen source, and its begin and end are then equal.
    FramePass& pass = frame_.passes.emplace_back();
    pass.viewport = {0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
    pass.begin = frame_.list.items.size();
    if (screenSource_) screenSource_->appendScreenItems(frame_.list);
    pass.end = frame_.list.items.size();
}

void Graphics::collect(const CameraView& view, const engine::Rect& area) {
    candidates_.clear();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        // The sink is given the source's index, which a candidate's source() later uses to find it
        // again; sources_ must therefore not change between collecting and using the candidates.
        CandidateSink sink(candidates_, static_cast<std::uint32_t>(i));
        sources_[i]->collect(view, area, sink);
    }
    // Often every item has the same place (one layer, one order, one atlas) and they came in
    // order already: then one pass tells so and nothing moves.
    if (!std::is_sorted(candidates_.begin(), candidates_.end())) std::sort(candidates_.begin(), candidates_.end());
}

void Graphics::addCameraPass(Camera& camera) {
    const CameraView view = camera.view();
    // A camera with an empty viewport adds no pass at all, so it clears nothing either.
    if (view.empty()) return;
    FramePass pass;
    pass.target = camera.targetTexture();
    pass.viewport = view.pixelRect;
    pass.clear = camera.clearMode() == Camera::ClearMode::Color;
    pass.clearColor = camera.backgroundColor();
    pass.camera = &camera;
    pass.begin = frame_.list.items.size();
    collect(view, view.worldBounds);
    // Emitting in sorted order puts the items into the list back to front. A source may add
    // several items or none for a candidate, so the pass's end is read from the list afterwards.
    for (const WorldCandidate& c : candidates_) sources_[c.source()]->emit(view, c.item(), frame_.list);
    pass.end = frame_.list.items.size();
    frame_.passes.push_back(std::move(pass));
}

std::optional<Graphics::RayHit> Graphics::raycast(engine::Vector2 screen) {
    std::vector<Camera*> cameras = drawingCameras();
    // The point is in screen pixels, which do not match the pixels of a render target.
    std::erase_if(cameras, [](const Camera* c) { return c->targetTexture() != nullptr; });
    if (cameras.empty()) return std::nullopt;
    for (WorldSource* source : sources_) source->prepare();
    // The camera drawn last lies on top, so it is asked first; if nothing under the point is hit,
    // the search goes on to the camera below.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        const CameraView view = (*it)->view();
        if (view.empty() || !view.containsPixel(screen)) continue;
        const engine::Vector2 world = view.pixelToWorld(screen);
        // An area of no size at the point asks the sources for what may lie there; hits() then
        // makes the exact decision, topmost candidate first.
        collect(view, {world.x, world.y, 0, 0});
        for (auto c = candidates_.rbegin(); c != candidates_.rend(); ++c) {
            WorldSource* source = sources_[c->source()];
            if (!source->hits(view, c->item(), world, screen)) continue;
            RayHit hit;
            hit.camera = *it;
            hit.object = source->objectOf(c->item());
            const float z = hit.object ? hit.object->transform()->position().z : 0;
            hit.world = {world.x, world.y, z};
            hit.source = source;
            hit.item = c->item();
            return hit;
        }
    }
    return std::nullopt;
}

// ---- the front end ----

void Graphics::readBack(Texture& target) {
    // A texture that is no render target is left as it is, without an error, even when there is no
    // drawer.
    if (!target.isRenderTarget()) return;
    if (!targetDrawer_) {
        throw std::runtime_error(
            "render target " + target.name() +
            " cannot be read back: nothing draws in this run (the runner draws with --window, --size, "
            "--screenshot or --stats)");
    }
    // The whole set of target cameras is drawn again, so the pixels read back show the scene as it
    // is now.
    const Frame& frame = buildTargetFrame();
    target.takeDrawnPixels(targetDrawer_->drawAndReadBack(frame, target));
}

} // namespace render
