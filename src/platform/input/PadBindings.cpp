// The gamepads for scripts: Engine.Gamepads. A pad that is not connected reads as none.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/InputArguments.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptListeners.h"
#include "platform/lua/ClassBinder.h"

namespace input {

namespace {

using E = engine::Engine;
using lua::LuaFunction;

// Looks the service up on each call, so the bindings keep no pointer to it.
const PadSet& pads(E& e) { return InputService::of(e).pads(); }

// Has no members: it only serves as the type argument for the class binder.
struct GamepadsClass {};

} // namespace

// Registers the functions scripts call. Reads go to the frame's snapshot, so repeated polls within
// one frame agree. The listeners object is captured by reference and must outlive the functions
// bound here.
void bindPads(lua::Binder& binder, ScriptListeners& listeners) {
    // Wraps a script function as a listener that passes on the pad's number and name. It is copied
    // into the Add function below, and that copy still refers to the same listeners object.
    const auto connected = [&listeners](const LuaFunction& f) {
        return listeners.make<PadConnectListener>(
            f, [](const LuaFunction& fn, int pad, const std::string& name) { fn.call(pad, name); });
    };
    // The same for a disconnect, which carries only the number.
    const auto disconnected = [&listeners](const LuaFunction& f) {
        return listeners.make<PadDisconnectListener>(f, [](const LuaFunction& fn, int pad) { fn.call(pad); });
    };
    using Same = ScriptListeners;
    lua::ClassBinder<GamepadsClass>(binder, "Gamepads")
        .staticProperty("count", [](E& e) { return static_cast<int>(pads(e).pads().size()); })
        .staticFunction("List",
                        [](E& e) {
                            std::vector<int> ids;
                            for (const Pad& p : pads(e).pads()) ids.push_back(p.id);
                            // The list is built anew on each call, so a script can change it
                            // without touching the pad set.
                            return ids;
                        })
        .staticFunction("Name",
                        [](E& e, int pad) -> std::optional<std::string> {
                            const Pad* p = pads(e).find(pad);
                            // The name is copied out, so the result does not depend on the pad
                            // staying connected.
                            return p ? std::optional<std::string>(p->name) : std::nullopt;
                        })
        .staticFunction("Held", [](E& e, int pad, PadButtonArg b) { return pads(e).held(pad, b.value); })
        .staticFunction("Pressed", [](E& e, int pad, PadButtonArg b) { return pads(e).pressed(pad, b.value); })
        .staticFunction("Released", [](E& e, int pad, PadButtonArg b) { return pads(e).released(pad, b.value); })
        .staticFunction("Axis", [](E& e, int pad, PadAxisArg a) { return pads(e).axis(pad, a.value); })
        .staticFunction("AddConnectListener",
                        [connected](E& e, LuaFunction f) {
                            // An empty function is ignored, so it never becomes a listener.
                            if (f) InputService::of(e).padConnectListeners() += connected(f);
                        })
        .staticFunction(
            "RemoveConnectListener",
            [](E& e, LuaFunction f) { InputService::of(e).padConnectListeners() -= Same::same<PadConnectListener>(f); })
        .staticFunction("AddDisconnectListener",
                        [disconnected](E& e, LuaFunction f) {
                            // As for connecting, an empty function adds nothing.
                            if (f) InputService::of(e).padDisconnectListeners() += disconnected(f);
                        })
        .staticFunction("RemoveDisconnectListener", [](E& e, LuaFunction f) {
            // Removal starts from the script function alone: same() takes the place of the wrapper
            // that make() built when it was added.
            InputService::of(e).padDisconnectListeners() -= Same::same<PadDisconnectListener>(f);
        });
}

} // namespace input
