-- A script's own scopes in a profile (gameclient --profile).
local findPath = LuaProfiler.GetID("find path")
local function think()
    LuaProfiler.BeginSample(findPath)
    local steps = 0
    for i = 1, 100 do steps = steps + i end
    LuaProfiler.EndSample()
end
UpdateBeat:Add(think)
print("thinking with a sample")
