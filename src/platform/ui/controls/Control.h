#pragma once
#include <memory>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Color.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/events/PointerReceivers.h"
#include "platform/ui/UiComponent.h"

namespace ui {


// The colour a control's target drawable is tinted with in each state (times `multiplier`),
// faded over `fadeSeconds` of real time.
struct StateColors {
    engine::Color normal{1, 1, 1, 1};
    engine::Color highlighted{0.95f, 0.95f, 0.95f, 1};
    engine::Color pressed{0.78f, 0.78f, 0.78f, 1};
    engine::Color selected{0.95f, 0.95f, 0.95f, 1};
    engine::Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float multiplier = 1;
    float fadeSeconds = 0.1f;
};

// The sprite a control's target image shows in each state; none shows the image's own sprite.
struct StateSprites {
    std::shared_ptr<bundle::Sprite> highlighted;
    std::shared_ptr<bundle::Sprite> pressed;
    std::shared_ptr<bundle::Sprite> selected;
    std::shared_ptr<bundle::Sprite> disabled;
};

// Base of the widgets the pointer works (buttons, toggles): whether it accepts input, which state
// it is in, and how its target drawable shows that state (a colour tint, or a sprite per state
// on an image).
//
// States, the first that holds: disabled (does not accept input), pressed (the pointer went down
// over it and is over it), highlighted (the pointer is over it), selected (it was pressed last),
// normal. The target is the drawable on the control's own object unless one is set.
class Control : public UiComponent, public PressReceiver, public ReleaseReceiver, public HoverReceiver {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    enum class Transition { None, Tint, Sprites };

    std::string typeName() const override { return "Control"; }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Enabled, active, interactable, and no group above turns interaction off.
    bool acceptsInput() const;

    Transition transition() const { return transition_; }
    void setTransition(Transition t);
    Drawable* target() const { return target_.get(); }
    void setTarget(Drawable* target);
    // The drawable at this path below the control's object becomes the target when the control is
    // created (the whole tree stands by then); for templates.
    void setTargetPath(std::string path) { targetPath_ = std::move(path); }
    const StateColors& colors() const { return colors_; }
    void setColors(const StateColors& colors);
    const StateSprites& sprites() const { return sprites_; }
    void setSprites(StateSprites sprites);

    // The state shown now.
    State state() const { return shown_; }
    bool selected() const { return selected_; }
    // The event system selects the control pressed last and deselects the one before it.
    void setSelected(bool on);

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    // Follows changes it is not told of (a group above turning interaction off) and fades.
    void update() override;

    void handlePress(const PointerEvent& e) override;
    void handleRelease(const PointerEvent& e) override;
    void handleHoverEnter(const PointerEvent& e) override;
    void handleHoverLeave(const PointerEvent& e) override;

protected:
    Control() = default;
    // Shows the state that holds now; `instant` skips the fade.
    void refreshState(bool instant);
    // The event system selected the control or took the selection away.
    virtual void selectionChanged(bool selected) {}

private:
    State currentState() const;
    void show(State state, bool instant);
    void clearLook();
    void applyTint(engine::Color tint);

    engine::Ref<Drawable> target_;
    std::string targetPath_;
    StateColors colors_;
    StateSprites sprites_;
    Transition transition_ = Transition::Tint;
    State shown_ = State::Normal;
    engine::Color tintFrom_{1, 1, 1, 1};
    engine::Color tintTo_{1, 1, 1, 1};
    double fadeElapsed_ = 0;
    double fadeLength_ = 0;
    bool interactable_ = true;
    bool inside_ = false;
    bool down_ = false;
    bool selected_ = false;
};

} // namespace ui
