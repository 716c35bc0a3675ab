-- Beat events.
local Hud = {frames = 0}
function Hud:Tick(dt) self.frames = self.frames + 1 end
UpdateBeat:Add(Hud.Tick, Hud)          -- Hud:Tick(dt, unscaledDt) every frame
UpdateBeat:Remove(Hud.Tick, Hud)
UpdateBeat:Add(Hud.Tick, Hud)
