#pragma once
#include <string>

#include "platform/effects/EffectPlayer.h"
#include "platform/ui/drawing/Drawable.h"

namespace effects {

// A particle emitter on a canvas: a drawable like an image, so its particles are drawn in the
// canvas's order (over the drawables before it, under those after it), inside the clip areas
// above it, faded by its groups. Positions, speeds and sizes are canvas units; the outer space is
// the canvas's own. It takes no pointer hits unless made a pointer target. Stepped each frame by
// the engine's EffectWorld while the object is active and the emitter enabled.
class CanvasEmitter : public ui::Drawable {
public:
    CanvasEmitter();
    ~CanvasEmitter() override;
    std::string typeName() const override { return "CanvasEmitter"; }

    EffectPlayer& player() { return player_; }
    const EffectPlayer& player() const { return player_; }
    void configure(EffectSettings settings) { player_.configure(std::move(settings), gameObject()->engine()); }

    void advance(float dt);
    void addDrawItems(const ui::PlacedDrawable& placed, render::DrawList& out) const override;

    void onCreate() override;
    void onDestroy() override;

private:
    void leave();
    // The object's placement in its canvas's space (the root of its tree).
    SpaceMap inCanvas() const;

    EffectPlayer player_;
    engine::Vector2 lastPosition_;
    bool registered_ = false;
};

} // namespace effects
