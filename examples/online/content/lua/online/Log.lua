-- The transcript: every line the example prints starts with "online: ".
local Log = {}

function Log.say(format, ...)
    print("online: " .. string.format(format, ...))
end

return Log
