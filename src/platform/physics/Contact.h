#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"

namespace physics {

class HitShape;

// What a contact listener hears: its own collider, the other one, and for a touch that begins,
// where and how hard. A collider that is gone by the time the listener runs reads as missing.
struct Contact {
    engine::Ref<HitShape> collider;
    engine::Ref<HitShape> other;
    engine::Vector2 point;  // world; between two sensors or for an end, where the other collider's middle was
    engine::Vector2 normal; // from this collider towards the other; (0, 0) for a sensor
    float speed = 0;        // how fast they came together along the normal (world units a second)
    bool sensor = false;    // either collider is a sensor
};

} // namespace physics
