#pragma once
#include <memory>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/UiComponent.h"

namespace windows {

// Gives a button its look when the component starts: its image shows `normalSprite`, and it
// switches to sprite swapping with the highlighted, pressed and disabled sprites (the selected
// state keeps the image's own sprite). Configured on the scene object (its template).
class ButtonBehaviourScript : public ui::UiComponent {
public:
    std::string typeName() const override { return "ButtonBehaviourScript"; }

    // The button on the object at this path below the component's own (empty: its own object)
    // becomes `button` when the component is created, unless one is set; for templates.
    void setButtonPath(std::string path) { buttonPath_ = std::move(path); }

    void onCreate() override;
    void start() override;

    engine::Ref<ui::Button> button;
    std::shared_ptr<bundle::Sprite> normalSprite;
    std::shared_ptr<bundle::Sprite> highlightedSprite;
    std::shared_ptr<bundle::Sprite> pressedSprite;
    std::shared_ptr<bundle::Sprite> disabledSprite;

private:
    std::string buttonPath_;
};

} // namespace windows
