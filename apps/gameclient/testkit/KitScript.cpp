/*
 * Hands out the embedded Lua bytes as one C string, ended by the appended 0.
 */
#include "testkit/KitScript.h"

namespace testkit {

namespace {
const unsigned char kitSource[] = {
#include "testkit.lua.inc"
    0};
} // namespace

const char* KitScript::source() { return reinterpret_cast<const char*>(kitSource); }

} // namespace testkit
