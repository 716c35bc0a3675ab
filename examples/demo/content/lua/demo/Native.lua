-- The native bridge: on a phone the game's activity answers, on a desktop the runner's desktop
-- activity (when Java is there; every call fails with "no current activity" otherwise).
local Native = {}

-- The activity's answer to Echo(text), or nil and why.
function Native.echo(text)
    local ok, answer = pcall(function() return ExternalInterface.instance:CallNativeReturnMethod("Echo", text) end)
    if ok then return answer end
    return nil, tostring(answer)
end

return Native
