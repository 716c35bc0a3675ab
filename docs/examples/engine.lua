-- The Engine module's settings.
local reported = {}
function report(text) reported[#reported + 1] = text end
Engine.Application.targetFps = 60
Engine.Screen.sleepSetting = Engine.ScreenSleep.Never
local config = Engine.Resources.Load("config")
if config then print(config.text) end
Engine.Application.logHandler = Engine.Application.LogCallback(function(text, trace, kind)
    if kind == 0 then report(text) end
end)
print("targetFps " .. Engine.Application.targetFps)
