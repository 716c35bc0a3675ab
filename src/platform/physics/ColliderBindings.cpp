// The colliders for scripts: the base and the polygon, edge and chain outlines at once; box, circle
// and capsule on their first require.
#include "platform/lua/Binder.h"
#include "platform/lua/ClassBinder.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ChainCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/PolygonCollider.h"

namespace physics {

using engine::Vector2;
using lua::base;
using lua::ClassBinder;

// The base class is bound ahead of the three outlines that name it as theirs, so they need not
// repeat offset, friction and the other shared properties. The body property has no setter:
// scripts can read which body a collider belongs to but cannot assign it.
void bindColliders(lua::Binder& binder) {
    ClassBinder<Collider>(binder, "Collider", base<engine::ScriptComponent>())
        .property("offset", &Collider::offset, &Collider::setOffset)
        .property("friction", &Collider::friction, &Collider::setFriction)
        .property("restitution", &Collider::restitution, &Collider::setRestitution)
        .property("density", &Collider::density, &Collider::setDensity)
        .property("sensor", &Collider::sensor, &Collider::setSensor)
        .property("body", &Collider::body)
        .function("ContainsPoint", &Collider::containsPoint);
    // The outline is read and replaced through one property; there is no binding for a single
    // point.
    ClassBinder<PolygonCollider>(binder, "PolygonCollider", base<Collider>())
        .property("points", &PolygonCollider::points, &PolygonCollider::setPoints);
    ClassBinder<EdgeCollider>(binder, "EdgeCollider", base<Collider>())
        .property("from", &EdgeCollider::from, &EdgeCollider::setFrom)
        .property("to", &EdgeCollider::to, &EdgeCollider::setTo);
    // Points and closed are separate properties, so a script that changes both runs two setters,
    // one after the other.
    ClassBinder<ChainCollider>(binder, "ChainCollider", base<Collider>())
        .property("points", &ChainCollider::points, &ChainCollider::setPoints)
        .property("closed", &ChainCollider::closed, &ChainCollider::setClosed);
}

// Each lambda captures nothing and binds through the binder it is handed, so it holds no reference
// to this call's argument. The classes name Collider as their base, which bindColliders binds. The
// name given to lazyClass and the one given to ClassBinder must stay the same.
void bindLazyColliders(lua::Binder& binder) {
    binder.lazyClass("BoxCollider", [](lua::Binder& b) {
        ClassBinder<BoxCollider>(b, "BoxCollider", base<Collider>())
            .property("size", &BoxCollider::size, &BoxCollider::setSize);
    });
    binder.lazyClass("CircleCollider", [](lua::Binder& b) {
        // Assigning a radius from a script goes through setRadius, so 0 or less throws there.
        ClassBinder<CircleCollider>(b, "CircleCollider", base<Collider>())
            .property("radius", &CircleCollider::radius, &CircleCollider::setRadius);
    });
    binder.lazyClass("CapsuleCollider", [](lua::Binder& b) {
        ClassBinder<CapsuleCollider>(b, "CapsuleCollider", base<Collider>())
            .property("size", &CapsuleCollider::size, &CapsuleCollider::setSize);
    });
}

} // namespace physics
