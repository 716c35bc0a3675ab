// The physics world for scripts: its settings and layer matrix (BodyWorld), the queries
// (PhysicsQueries) and what they give (QueryHit), contact listeners and what they hear (Contact).
#include "platform/physics/PhysicsBindings.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/lua/Binder.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/Lua.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/ContactWatcher.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/Unoffered.h"

namespace physics {

namespace {

using E = engine::Engine;
using engine::Vector2;
using Event = ContactWatcher::Event;

// Empty tags that give ClassBinder a distinct C++ type for each script class. Everything bound on
// them is static, so no instance is needed.
struct WorldClass {};
struct QueriesClass {};

// Looks the world up from the calling engine each time instead of keeping one, so scripts in
// different engines each reach their own world.
BodyWorld& of(E& e) { return BodyWorld::of(e); }

// A mask from Lua: bit n for layer n, -1 (every bit) for every layer, as the cameras take it.
std::uint32_t maskFrom(double mask) {
    // NaN and the infinities have no integer value, and converting them would be undefined.
    if (!std::isfinite(mask)) throw std::invalid_argument("a layer mask is a whole number");
    // Goes through a signed 64-bit integer because a negative double cannot be converted straight
    // to an unsigned type. So -1 becomes 0xFFFFFFFF, 5 becomes layers 0 and 2, and a fraction is
    // cut off.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(mask));
}

// Stands in for a mask the script left out. It becomes LayerMatrix::everyLayer, the one mask that
// also finds objects on layers outside 0 to 31.
constexpr double kEveryLayer = -1;

// Names must match exactly, including case. An unknown one throws, so a misspelt event is reported
// instead of leaving a listener that never hears anything.
Event eventOf(const std::string& name) {
    if (name == "touchBegin") return Event::TouchBegin;
    if (name == "touchEnd") return Event::TouchEnd;
    if (name == "sensorEnter") return Event::SensorEnter;
    if (name == "sensorExit") return Event::SensorExit;
    throw std::invalid_argument(
        "a contact event is \"touchBegin\", \"touchEnd\", \"sensorEnter\" or \"sensorExit\", not \"" + name + "\"");
}

std::vector<HitShape*> found(std::vector<HitShape*> colliders) { return colliders; }

// The settings belong to the world of the engine passed in as e. The step count goes out as a
// double, Lua's usual number type, and has no setter. Both layer functions refuse layers outside 0
// to 31 with an exception.
void bindWorld(lua::Binder& binder) {
    lua::ClassBinder<WorldClass>(binder, "BodyWorld")
        .staticProperty(
            "gravity", [](E& e) { return of(e).gravity(); }, [](E& e, Vector2 g) { of(e).setGravity(g); })
        .staticProperty(
            "debugDraw", [](E& e) { return of(e).debugDraw(); }, [](E& e, bool on) { of(e).setDebugDraw(on); })
        .staticProperty("steps", [](E& e) { return static_cast<double>(of(e).steps()); })
        .staticFunction("SetLayersTouch", [](E& e, int a, int b, bool touch) { of(e).layers().set(a, b, touch); })
        .staticFunction("LayersTouch", [](E& e, int a, int b) { return of(e).layers().checkedCollides(a, b); });
}

void bindQueries(lua::Binder& binder) {
    // A hit refers to its collider through a reference that can be empty by the time a script
    // reads it, so object tests it first and gives null instead of following it.
    lua::ClassBinder<QueryHit>(binder, "QueryHit")
        .property("collider", [](const QueryHit& h) { return h.collider.get(); })
        .property("object", [](const QueryHit& h) { return h.collider ? h.collider->gameObject() : nullptr; })
        .property("point", [](const QueryHit& h) { return h.point; })
        .property("normal", [](const QueryHit& h) { return h.normal; })
        .property("fraction", [](const QueryHit& h) { return h.fraction; })
        .property("distance", [](const QueryHit& h) { return h.distance; });
    using Q = PhysicsQueries;
    // Each query is bound as a pair of overloads, without and with a trailing layer mask. Both
    // call the same PhysicsQueries function, the short one with the mask for every layer, so a new
    // query needs both forms to match the others.
    lua::ClassBinder<QueriesClass>(binder, "PhysicsQueries")
        .staticFunction(
            "CastRay",
            [](E& e, Vector2 from, Vector2 dir, float distance) {
                return Q::castRay(of(e), from, dir, distance, maskFrom(kEveryLayer));
            },
            [](E& e, Vector2 from, Vector2 dir, float distance, double mask) {
                return Q::castRay(of(e), from, dir, distance, maskFrom(mask));
            })
        .staticFunction(
            "CastRayAll",
            [](E& e, Vector2 from, Vector2 dir, float distance) {
                return Q::castRayAll(of(e), from, dir, distance, maskFrom(kEveryLayer));
            },
            [](E& e, Vector2 from, Vector2 dir, float distance, double mask) {
                return Q::castRayAll(of(e), from, dir, distance, maskFrom(mask));
            })
        .staticFunction(
            "AtPoint", [](E& e, Vector2 at) { return found(Q::atPoint(of(e), at, maskFrom(kEveryLayer))); },
            [](E& e, Vector2 at, double mask) { return found(Q::atPoint(of(e), at, maskFrom(mask))); })
        .staticFunction(
            "InBox",
            [](E& e, Vector2 centre, Vector2 size, float angle) {
                return found(Q::inBox(of(e), centre, size, angle, maskFrom(kEveryLayer)));
            },
            [](E& e, Vector2 centre, Vector2 size, float angle, double mask) {
                return found(Q::inBox(of(e), centre, size, angle, maskFrom(mask)));
            })
        .staticFunction(
            "InCircle",
            [](E& e, Vector2 centre, float radius) {
                return found(Q::inCircle(of(e), centre, radius, maskFrom(kEveryLayer)));
            },
            [](E& e, Vector2 centre, float radius, double mask) {
                return found(Q::inCircle(of(e), centre, radius, maskFrom(mask)));
            })
        .staticFunction(
            "CastCircle",
            [](E& e, Vector2 from, float radius, Vector2 dir, float distance) {
                return Q::castCircle(of(e), from, radius, dir, distance, maskFrom(kEveryLayer));
            },
            [](E& e, Vector2 from, float radius, Vector2 dir, float distance, double mask) {
                return Q::castCircle(of(e), from, radius, dir, distance, maskFrom(mask));
            })
        .staticFunction(
            "CastBox",
            [](E& e, Vector2 from, Vector2 size, float angle, Vector2 dir, float distance) {
                return Q::castBox(of(e), from, size, angle, dir, distance, maskFrom(kEveryLayer));
            },
            [](E& e, Vector2 from, Vector2 size, float angle, Vector2 dir, float distance, double mask) {
                return Q::castBox(of(e), from, size, angle, dir, distance, maskFrom(mask));
            });
}

void bindContacts(lua::Binder& binder) {
    // Read-only, like QueryHit: a contact reports what happened and cannot be altered by a
    // listener. The other collider may be gone by then, hence the test before its object is asked
    // for.
    lua::ClassBinder<Contact>(binder, "Contact")
        .property("collider", [](const Contact& c) { return c.collider.get(); })
        .property("other", [](const Contact& c) { return c.other.get(); })
        .property("otherObject", [](const Contact& c) { return c.other ? c.other->gameObject() : nullptr; })
        .property("point", [](const Contact& c) { return c.point; })
        .property("normal", [](const Contact& c) { return c.normal; })
        .property("speed", [](const Contact& c) { return c.speed; })
        .property("sensor", [](const Contact& c) { return c.sensor; });
    using L = ContactWatcher;
    // The event's name is turned into an Event before the watcher is touched, so a wrong name
    // throws and leaves the listeners unchanged. RemoveListener takes the event as well as the
    // function, since listeners are kept per event.
    lua::ClassBinder<L>(binder, "ContactWatcher", lua::base<engine::ScriptComponent>())
        .function("AddListener", [](L& l, const std::string& event, L::Listener f) { l.add(eventOf(event), f); })
        .function("RemoveListener", [](L& l, const std::string& event, L::Listener f) { l.remove(eventOf(event), f); })
        .function("ClearListeners", [](L& l, const std::string& event) { l.clear(eventOf(event)); })
        .function("ListenerCount",
                  [](const L& l, const std::string& event) { return static_cast<int>(l.count(eventOf(event))); });
    // Registers the listener's delegate type, which AddListener and RemoveListener take as their
    // last argument.
    lua::DelegateFactory::Register<L::Listener>(binder, "ContactCallback");
}

// Raises the text it holds: what `require` of a type that is not offered runs.
int refuseRequire(lua_State* L) {
    // The text is the closure's only upvalue. lua_error raises it as it stands, without adding a
    // source position, and does not return.
    lua_pushvalue(L, lua_upvalueindex(1));
    return lua_error(L);
}

// The 3D engines' physics types: requiring one says why a 2D world does without it. They are no
// classes (nothing is bound on their require), so they are plain loaders of the engine module.
void bindUnoffered(lua::Binder& binder) {
    lua_State* L = binder.L();
    lua_getglobal(L, "package");
    // From here the stack holds package and, above it, preload. Lua's require looks in preload for
    // a loader before it searches for files, so an entry here answers for its module name.
    lua_getfield(L, -1, "preload");
    for (const std::string& type : unofferedTypes()) {
        const std::string module = std::string(lua::EngineBindings::ModuleName) + "." + type;
        const std::string reason = *unofferedReason(type);
        lua_pushlstring(L, module.data(), module.size());
        // Lua copies the bytes, so the two local strings may end with the loop's turn.
        lua_pushlstring(L, reason.data(), reason.size());
        // Takes the reason off the stack as the upvalue, leaving the module name and the closure
        // above preload.
        lua_pushcclosure(L, &refuseRequire, 1);
        // With the name and closure on top, preload is at -3. The call pops both, so each turn
        // leaves the stack as it found it.
        lua_rawset(L, -3);
    }
    // Drops preload and package, which balances the stack.
    lua_pop(L, 2);
}

} // namespace

// The world, queries, contacts, links and point-based colliders are bound at once. Body, box,
// circle and capsule only leave a loader with the binder, and the types not offered get one that
// raises an error.
void PhysicsBindings::Register(lua::Binder& binder) {
    bindWorld(binder);
    bindQueries(binder);
    bindColliders(binder);
    bindContacts(binder);
    bindLinks(binder);
    binder.lazyClass("Body", [](lua::Binder& b) { bindBody(b); });
    bindLazyColliders(binder);
    bindUnoffered(binder);
}

} // namespace physics
