#pragma once
// engine::Task results reach Lua as Engine.Task objects (see ScriptTask.h): the task is handed over
// not yet started, and the script starts it (task:Start(component)) or waits on it with Yield.
#include "platform/engine/Task.h"
#include "platform/lua/ConvertFwd.h"

namespace lua {

// Pushes an Engine.Task object that owns `task`.
void pushTask(lua_State* L, engine::Task task);

template <>
struct Convert<engine::Task> {
    static void push(lua_State* L, engine::Task&& task) { pushTask(L, std::move(task)); }
};

} // namespace lua
