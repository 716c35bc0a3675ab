#include "http/RequestLimits.h"

#include "platform/engine/Engine.h"

namespace http {

RequestLimits& RequestLimits::install(engine::Engine& engine) { return engine.services().emplace<RequestLimits>(); }

RequestLimits& RequestLimits::of(engine::Engine& engine) { return engine.services().get<RequestLimits>(); }

} // namespace http
