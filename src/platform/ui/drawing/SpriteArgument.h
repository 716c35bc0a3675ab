#pragma once
// A sprite handed from a script to an image or a control, which keeps it while it shows it.
#include <memory>

#include "platform/bundle/Sprite.h"
#include "platform/lua/Convert.h"

namespace ui {

// A sprite handed from a script to an image, which keeps it while it shows it: the sprite is
// shared with the script's handle.
struct SpriteArgument {
    std::shared_ptr<bundle::Sprite> sprite;
};

} // namespace ui

namespace lua {

template <>
struct Convert<ui::SpriteArgument> {
    static ui::SpriteArgument check(lua_State* L, int index) {
        bundle::Sprite* sprite = Convert<bundle::Sprite*>::check(L, index);
        if (!sprite) return {};
        std::shared_ptr<void> owner = ownerAt(L, index);
        if (!owner) throw Error("the Sprite " + sprite->name() + " is held by nobody and cannot be shown");
        return {std::shared_ptr<bundle::Sprite>(std::move(owner), sprite)};
    }
    static bool is(lua_State* L, int index) { return Convert<bundle::Sprite*>::is(L, index); }
};

} // namespace lua
