-- Gamepads polled in the beat; the docs' test plugs one in and pushes its stick.
function steer(x) print(string.format("steer %.1f", x)) end
function jump() print("jump") end

Engine.Gamepads.AddConnectListener(function(pad, name) print("pad " .. pad .. ": " .. name) end)
UpdateBeat:Add(function()
    for _, pad in ipairs(Engine.Gamepads.List()) do
        local x = Engine.Gamepads.Axis(pad, "leftx")       -- -1 to 1; an absent pad reads 0
        if math.abs(x) > 0.2 then steer(x) end
        if Engine.Gamepads.Pressed(pad, "a") then jump() end
    end
end)
