/*
 * Answers from the owning game object; without one, the transform is null and the name empty.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::name() const { return gameObject_ ? gameObject_->name() : std::string(); }

} // namespace engine
