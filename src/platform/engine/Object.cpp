/*
 * Objects share a heap cell with their handles; clearing it makes them all read as missing.
 */
#include "platform/engine/Object.h"

namespace engine {

Object::Object() : life_(std::make_shared<Object*>(this)) {}

Object::~Object() { markDestroyed(); }

std::string Object::toString() const { return name() + " (" + typeName() + ")"; }

} // namespace engine
