#pragma once
// Tweens <-> handles. A tween reaches Lua as a handle of its most derived bound class (Sequence,
// Tweener, else Tween), so that whatever hands one out (a chained setting, a shortcut) gives
// scripts the members of what it is. The handle shares the tween. Parameters take any tween handle.
#include <memory>

#include "platform/lua/Convert.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace lua {

template <>
struct Convert<std::shared_ptr<tween::Tween>> {
    static void push(lua_State* L, const std::shared_ptr<tween::Tween>& tween) {
        if (auto sequence = std::dynamic_pointer_cast<tween::Sequence>(tween)) {
            Convert<std::shared_ptr<tween::Sequence>>::push(L, sequence);
        } else if (auto tweener = std::dynamic_pointer_cast<tween::Tweener>(tween)) {
            Convert<std::shared_ptr<tween::Tweener>>::push(L, tweener);
        } else if (tween) {
            pushPlainObject(L, typeKey<tween::Tween>(), tween.get(), tween);
        } else {
            lua_pushnil(L);
        }
    }
    static std::shared_ptr<tween::Tween> check(lua_State* L, int i) {
        auto* raw = static_cast<tween::Tween*>(checkObject(L, i, typeKey<tween::Tween>(), true));
        if (!raw) return nullptr;
        return std::shared_ptr<tween::Tween>(ownerAt(L, i), raw);
    }
    static bool is(lua_State* L, int i) { return isObject(L, i, typeKey<tween::Tween>(), true); }
};

} // namespace lua
