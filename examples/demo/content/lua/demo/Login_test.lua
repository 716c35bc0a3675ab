-- The login window, offline: what the player sees first and what Login does. Run with
-- `gameclient test` on the demo's built tree (docs/testing-games.md).
local LOGIN = "Canvas/layer1/LoginWindow/Card/Login"
local STATUS = "Canvas/layer1/LoginWindow/Card/Status"

test("the login window asks the player to log in", function(t)
    t:waitForText(STATUS, "Press Login to play · 点击登录")
    t:expectText("Canvas/layer1/LoginWindow/Release", "release 1.0.0")
end)

test("Login clicks and starts connecting", function(t)
    t:waitForText(STATUS, "Press Login to play · 点击登录")
    -- The click sound is loaded a frame after the game starts.
    t:step(2)
    local before = t:frame()
    t:click(LOGIN)
    t:expectSound(before, t:frame(), 0.01)
    t:expectText(STATUS, "Connecting… 连接中")
end)
