#include "platform/tween/ValueTweenBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Handle.h"
#include "platform/lua/Runtime.h"
#include "platform/tween/ConvertTween.h"
#include "platform/tween/TweenKinds.h"
#include "platform/tween/TweenRunner.h"

namespace tween {

using namespace lua;

namespace {

using TweenPtr = std::shared_ptr<Tween>;
using engine::Vector3;

// ---- value tweens from a getter and a setter ----

// Which value type a call of Tweens.To tweens: the kind of a getter or setter handle when one is
// given, else the form of the end value (a number tweens a double, a string a string, a value
// table the type of its class).
class ValueKind {
public:
    ValueKind(lua_State* L, int getter, int setter, int end) : L_(L), getter_(getter), setter_(setter), end_(end) {}

    template <class T>
    bool is() const {
        if (isKind<kinds::Getter<T>>(getter_) || isKind<kinds::Setter<T>>(setter_)) return true;
        if (handleGiven(getter_) || handleGiven(setter_)) return false;
        return endFits<T>();
    }

private:
    template <class D>
    bool isKind(int index) const {
        const DelegateKind* kind = findDelegateKind(L_, typeid(D));
        return kind && delegateAt(L_, index, *kind);
    }
    bool handleGiven(int index) const { return Handle::at(L_, index) != nullptr; }
    template <class T>
    bool endFits() const {
        const int type = lua_type(L_, end_);
        if constexpr (std::is_same_v<T, double>) {
            return type == LUA_TNUMBER;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return type == LUA_TSTRING;
        } else if constexpr (requires { ValueType<T>::name; }) {
            return type == LUA_TTABLE && tableIs(ValueType<T>::name, ValueType<T>::fields[ValueType<T>::count - 1]);
        } else {
            return false;
        }
    }
    // By its class; a plain table by its last field (so a bare table with "w" reads as a
    // Vector4: a quaternion needs Quaternion.New).
    bool tableIs(const char* className, const char* lastField) const {
        if (lua_getmetatable(L_, end_)) {
            const int meta = Runtime::of(L_).valueClass(className);
            lua_rawgeti(L_, LUA_REGISTRYINDEX, meta);
            const bool same = lua_rawequal(L_, -1, -2);
            lua_pop(L_, 2);
            return same;
        }
        lua_getfield(L_, end_, lastField);
        const bool has = !lua_isnil(L_, -1);
        lua_pop(L_, 1);
        return has;
    }

    lua_State* L_;
    int getter_, setter_, end_;
};

// A tween whose setter can only reach functions of discarded scripts ends (the runner drops it
// quietly on engine::CallbackGone), as one whose getter can, when it next reads.
template <class T>
TweenPtr valueTween(lua_State* L, int getterAt, int setterAt, int endAt, double duration) {
    auto getter = lua::check<kinds::Getter<T>>(L, getterAt);
    auto setter = lua::check<kinds::Setter<T>>(L, setterAt);
    if (!getter || !setter) throw Error("Tweens.To needs a getter and a setter");
    return TweenRunner::of(Runtime::of(L).engine())
        .to<T>([getter] { return getter(); },
               [setter](T value) {
                   if (callsOnlyDiscardedFunctions(setter)) throw engine::CallbackGone(LuaFunction::DiscardedMessage);
                   setter(std::move(value));
               },
               lua::check<T>(L, endAt), duration);
}

// In the order they are tried: a bare table's last field tells Color, Rect and RectOffset apart
// before the vectors, the longest vector first.
template <class... T>
TweenPtr valueTweenOf(AnyValue getter, AnyValue setter, AnyValue end, double duration) {
    const ValueKind kind(getter.L, getter.index, setter.index, end.index);
    TweenPtr made;
    ((!made && kind.is<T>() ? (made = valueTween<T>(getter.L, getter.index, setter.index, end.index, duration), 0) : 0),
     ...);
    if (!made) throw Error("Tweens.To cannot tween a " + std::string(luaL_typename(end.L, end.index)));
    return made;
}

} // namespace

std::shared_ptr<Tween> ValueTweenBinding::to(lua::AnyValue getter, lua::AnyValue setter, lua::AnyValue end,
                                             double duration) {
    return valueTweenOf<double, std::string, int, std::uint32_t, std::int64_t, std::uint64_t, float, engine::Color,
                        engine::Rect, engine::RectOffset, engine::Vector4, engine::Quaternion, Vector3,
                        engine::Vector2>(getter, setter, end, duration);
}

} // namespace tween
