#include "windows/ButtonBehaviourScript.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/drawing/Image.h"

namespace windows {

void ButtonBehaviourScript::onCreate() {
    if (button) return;
    const engine::Transform* holder = buttonPath_.empty() ? transform() : transform()->find(buttonPath_);
    if (holder) button = holder->gameObject()->getComponent<ui::Button>();
}

void ButtonBehaviourScript::start() {
    ui::Button* b = button.get();
    if (!b) return;
    if (auto* image = dynamic_cast<ui::Image*>(b->target())) image->setSprite(normalSprite);
    b->setTransition(ui::Control::Transition::Sprites);
    ui::StateSprites sprites;
    sprites.highlighted = highlightedSprite;
    // Left out of the sprite state it would keep a pressed button showing its normal sprite.
    sprites.pressed = pressedSprite;
    sprites.disabled = disabledSprite;
    b->setSprites(std::move(sprites));
}

} // namespace windows
