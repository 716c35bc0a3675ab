-- Callback kinds.
Hud = {OnCount = function(self, n) print("hud counted " .. n) end}
local cb = System.Action_int(function(n) print("got", n) end)
cb = cb + System.Action_int(Hud.OnCount, Hud)    -- calls Hud:OnCount(n) too
cb(3)
cb = cb - Hud.OnCount                            -- every part calling Hud.OnCount goes
