#include "platform/lua/BootstrapScript.h"

namespace lua {

namespace {
// The bytes of scripts/core.lua and scripts/bootstrap.lua, put here by the build.
const unsigned char coreSource[] = {
#include "core.lua.inc"
    0};
const unsigned char bootstrapSource[] = {
#include "bootstrap.lua.inc"
    0};
} // namespace

const char* BootstrapScript::core() { return reinterpret_cast<const char*>(coreSource); }

const char* BootstrapScript::bootstrap() { return reinterpret_cast<const char*>(bootstrapSource); }

} // namespace lua
