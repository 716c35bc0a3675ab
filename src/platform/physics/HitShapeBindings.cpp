// The colliders for scripts: the base and the polygon, edge and chain outlines at once; box, circle
// and capsule on their first require.
#include "platform/lua/Binder.h"
#include "platform/lua/ClassBinder.h"
#include "platform/physics/Body.h"
#include "platform/physics/HitBox.h"
#include "platform/physics/HitCapsule.h"
#include "platform/physics/HitChain.h"
#include "platform/physics/HitCircle.h"
#include "platform/physics/HitEdge.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/HitPolygon.h"

namespace physics {

using engine::Vector2;
using lua::base;
using lua::ClassBinder;

// Registers HitShape and the three outlines made of points straight away. Each property names a
// getter and, where scripts may write, a setter, so a write from a script runs the same C++ setter
// as native code does.
void bindColliders(lua::Binder& binder) {
    // What is bound here reaches the outlines through base<HitShape>(), so the classes below add
    // only their own geometry. The body has no setter: a collider finds its body from where its
    // object sits.
    ClassBinder<HitShape>(binder, "HitShape", base<engine::ScriptComponent>())
        .property("offset", &HitShape::offset, &HitShape::setOffset)
        .property("friction", &HitShape::friction, &HitShape::setFriction)
        .property("restitution", &HitShape::restitution, &HitShape::setRestitution)
        .property("density", &HitShape::density, &HitShape::setDensity)
        .property("sensor", &HitShape::sensor, &HitShape::setSensor)
        .property("body", &HitShape::body)
        .function("ContainsPoint", &HitShape::containsPoint);
    ClassBinder<HitPolygon>(binder, "HitPolygon", base<HitShape>())
        .property("points", &HitPolygon::points, &HitPolygon::setPoints);
    ClassBinder<HitEdge>(binder, "HitEdge", base<HitShape>())
        .property("from", &HitEdge::from, &HitEdge::setFrom)
        .property("to", &HitEdge::to, &HitEdge::setTo);
    ClassBinder<HitChain>(binder, "HitChain", base<HitShape>())
        .property("points", &HitChain::points, &HitChain::setPoints)
        .property("closed", &HitChain::closed, &HitChain::setClosed);
}

// Hands the binder one loader per class instead of binding now. The lambdas capture nothing and
// use the binder passed to them, so they hold no reference to this call's argument when they run
// later.
void bindLazyColliders(lua::Binder& binder) {
    binder.lazyClass("HitBox", [](lua::Binder& b) {
        ClassBinder<HitBox>(b, "HitBox", base<HitShape>())
            .property("size", &HitBox::size, &HitBox::setSize);
    });
    binder.lazyClass("HitCircle", [](lua::Binder& b) {
        ClassBinder<HitCircle>(b, "HitCircle", base<HitShape>())
            .property("radius", &HitCircle::radius, &HitCircle::setRadius);
    });
    binder.lazyClass("HitCapsule", [](lua::Binder& b) {
        ClassBinder<HitCapsule>(b, "HitCapsule", base<HitShape>())
            .property("size", &HitCapsule::size, &HitCapsule::setSize);
    });
}

} // namespace physics
