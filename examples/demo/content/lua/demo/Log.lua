-- The transcript: every line the game prints starts with "demo: " and the frame ("demo: 20: "),
-- the frame number an input file names (docs/running.md). What the player does reads
-- "player ...", what the screen shows "screen ...", the rest is what the game does.
local Log = {}

function Log.say(format, ...)
    print(string.format("demo: %d: ", Engine.Time.frameCount) .. string.format(format, ...))
end

function Log.player(format, ...) Log.say("player " .. format, ...) end

function Log.screen(format, ...) Log.say("screen " .. format, ...) end

return Log
