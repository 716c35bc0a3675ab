/*
 * Adds the traffic service to an engine's services and looks it up there by its type.
 */
#include "net/ServerTraffic.h"

#include "platform/engine/Engine.h"

namespace net {

ServerTraffic& ServerTraffic::install(engine::Engine& engine) { return engine.services().emplace<ServerTraffic>(); }

ServerTraffic* ServerTraffic::find(engine::Engine& engine) { return engine.services().find<ServerTraffic>(); }

} // namespace net
