#pragma once
// Everything a binding needs: the state, references, conversions, the class binder, delegates.
#include <lua.hpp>

#include "platform/lua/Binder.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/Int64.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/RawBytes.h"
#include "platform/lua/StackGuard.h"
