#pragma once
#include <lua.hpp>

#include <string>

#include "platform/engine/Delegate.h"
#include "platform/lua/CallTrace.h"
#include "platform/lua/ConvertFwd.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/StackGuard.h"

namespace lua {

// A reference to a Lua function. Calls are protected: a Lua error comes back as lua::Error with
// the Lua message, and the stack is as before the call either way. Calling an empty or released
// reference is refused with lua::Error and nothing reaches Lua. A reference whose state was
// discarded (a restart of the scripts) is a callback that is gone: a call that gives no result
// is dropped without a word, one that must give a result raises engine::CallbackGone.
class LuaFunction : public LuaRef {
public:
    using LuaRef::LuaRef;

    // Calls with the arguments, each pushed by its standard conversion; results are dropped.
    template <class... A>
    void call(const A&... args) const {
        try {
            const CallTrace trace(slot_);
            Frame frame(*this, static_cast<int>(sizeof...(A)));
            (lua::push(frame.L(), args), ...);
            frame.run(static_cast<int>(sizeof...(A)), 0);
        } catch (const engine::CallbackGone&) {
            // Only the frame raises it, before anything reached Lua: the call is dropped.
        }
    }
    // Calls and converts the first result to R.
    template <class R, class... A>
    R invoke(const A&... args) const {
        const CallTrace trace(slot_);
        Frame frame(*this, static_cast<int>(sizeof...(A)));
        (lua::push(frame.L(), args), ...);
        frame.run(static_cast<int>(sizeof...(A)), 1);
        return lua::check<R>(frame.L(), -1);
    }

    // Stack slots a call into Lua asks for beyond its arguments: the function itself and the few
    // values that conversions push while they work.
    static constexpr int CallHeadroom = 6;

    // What a refused call reports.
    static constexpr const char* ReleasedMessage = "attempt to call a released Lua function reference";
    // What a call of a function of a discarded state raises (engine::CallbackGone).
    static constexpr const char* DiscardedMessage = "the Lua state of this function was discarded";

    // One protected call in flight: makes room, pushes the message handler and the function; the
    // arguments follow (a function whose state was discarded raises engine::CallbackGone here). At
    // the end the stack is back where it was: the results read are dropped. Where stack checks are on,
    // arguments pushed other than announced and values left above the results are slips.
    // Every call goes through here: its few steps are inline, the failures out of line.
    class Frame {
    public:
        Frame(const LuaFunction& function, int argCount) {
            L_ = function.slot_ ? function.slot_->thread() : nullptr;
            if (!L_) refuse(function);
            top_ = lua_gettop(L_);
            if (!lua_checkstack(L_, argCount + CallHeadroom + 1)) overflow();
            // The message handler sits below the function, to note where an error was raised.
            lua_rawgeti(L_, LUA_REGISTRYINDEX, function.slot_->runtime()->errorHandlerRef);
            lua_rawgeti(L_, LUA_REGISTRYINDEX, function.slot_->ref());
        }
        ~Frame() {
            if constexpr (StackChecks) {
                if (resultsTop_ >= 0 && lua_gettop(L_) != resultsTop_) resultsSlipped();
            }
            // A call without results leaves the stack where it was; anything else is put back.
            if (resultsTop_ != top_) lua_settop(L_, top_);
        }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        lua_State* L() const { return L_; }
        // Calls the function pushed with its `argCount` arguments; throws lua::Error on a Lua error.
        void run(int argCount, int resultCount) {
            if constexpr (StackChecks) {
                if (lua_gettop(L_) != top_ + 2 + argCount) argumentsSlipped(argCount);
            }
            if (lua_pcall(L_, argCount, resultCount, top_ + 1) != 0) fail();
            lua_remove(L_, top_ + 1);
            resultsTop_ = top_ + resultCount;
        }

    private:
        // A released reference is refused; one whose state was discarded raises
        // engine::CallbackGone.
        [[noreturn, gnu::cold]] static void refuse(const LuaFunction& function);
        [[noreturn, gnu::cold]] static void overflow();
        // Throws the Lua error on top of the stack, with the stack put back.
        [[noreturn, gnu::cold]] void fail();
        [[noreturn, gnu::cold]] void argumentsSlipped(int argCount) const;
        // Stops at the slip unless an exception is on its way through.
        [[gnu::cold]] void resultsSlipped() const;

        lua_State* L_ = nullptr;
        int top_ = 0;
        int resultsTop_ = -1;  // where the top is while the results are read; -1 before the call
    };
};

} // namespace lua
