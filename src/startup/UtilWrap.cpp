/*
 * Binds Util for Lua, handing both static functions to the binder directly, without wrapping
 * lambdas.
 */
#include "startup/UtilWrap.h"

#include "platform/lua/ClassBinder.h"
#include "startup/Util.h"

void UtilWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<Util>(binder, "Util")
        .staticFunction("md5file", &Util::md5file)
        .staticFunction("ReStart", &Util::ReStart);
}
