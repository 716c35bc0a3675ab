-- LuaJIT's own tools: the trace lister and the sampling profiler.
local traces = Engine.Application.persistentDir .. "/traces.txt"
local v = require "jit.v"
v.on(traces)                      -- every trace compiled from here on, one line each
local sum = 0
for i = 1, 1000 do sum = sum + i % 7 end
v.off()

local p = require "jit.p"
p.start("f", traces .. ".profile")  -- samples by function, written at stop
for i = 1, 100000 do sum = sum + i % 3 end
p.stop()
assert(sum > 0)
print("example ok")
