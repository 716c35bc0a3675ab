#pragma once
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace webtest {

// A host name that fails to resolve inside this machine's resolver (a label longer than DNS allows),
// so no lookup leaves the machine.
std::string unresolvableHost();

// Steps frames until `done` holds, waiting on the engine's transfers between frames; false after
// `seconds` of wall time.
bool runUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds = 20);

} // namespace webtest
