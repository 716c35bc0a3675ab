-- Keys, mouse buttons and fingers polled in the beat, and key listeners; the input file of the
-- docs' test holds the right arrow down, presses space, right-clicks and taps a finger.
function jump() print("jump") end
function openMenu(at) print("menu at " .. math.floor(at.x) .. ", " .. math.floor(at.y)) end

local ship = Engine.GameObject.New("Ship")
local step = Vector3.New(5, 0, 0)
UpdateBeat:Add(function()
    local keys, t = Engine.Keyboard, ship.transform
    if keys.Held("right") or keys.Held("d") then t.localPosition = t.localPosition + step end
    if keys.Held("left") or keys.Held("a") then t.localPosition = t.localPosition - step end
    if keys.Pressed("space") then jump() end
    if Engine.Mouse.Pressed("right") then openMenu(Engine.Mouse.position) end
    for _, touch in ipairs(Engine.Touches.List()) do
        if touch.phase == "down" then print("finger " .. touch.id .. " down") end
    end
end)
Engine.Keyboard.AddDownListener(function(name, code) print("key " .. name .. " (" .. code .. ")") end)

Engine.AppEvents.AddFocusListener(function(focused)
    if not focused then print("paused while the window is away") end
end)
