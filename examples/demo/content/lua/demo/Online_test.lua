-- The demo against its server: the demo server is started for each test on free loopback ports,
-- and the game is told where it is before its Main reads its config. Frames run far faster than
-- the server answers, so the waits for it allow thousands of frames.
local Config = require "demo.Config"

local LOGIN = "Canvas/layer1/LoginWindow/Card/Login"
local LOBBY = "Canvas/layer1/LobbyWindow"
local SCORE = LOBBY .. "/TopBar/Score"

beforeMain(function(t)
    local server = t:startCommand("demo server", {
        command = {"demo-server", "--tcp-port", "0", "--http-port", "0"},
        ready = "ready tcp=(%d+) http=(%d+)",
    })
    local load = Config.load
    Config.load = function()
        local config = load()
        config.port = tonumber(server[1])
        config.httpUrl = "http://127.0.0.1:" .. server[2]
        config.newsUrl, config.updateUrl = config.httpUrl .. "/news", config.httpUrl .. "/update/"
        return config
    end
end)

local function logIn(t)
    t:waitFor(LOGIN)
    t:click(LOGIN)
    t:waitFor(LOBBY, 10000)
    t:waitForText(SCORE, "0", 10000)
end

test("logging in opens the lobby with the player", function(t)
    logIn(t)
    t:expectLog("logged in as newcomer")
end)

test("a piece dropped on its slot scores 100", function(t)
    logIn(t)
    t:drag(LOBBY .. "/PuzzlePanel/PieceSun", LOBBY .. "/PuzzlePanel/SlotSun", 12)
    t:expectLog("信息匹配成功")
    t:waitForText(SCORE, "100", 10000)
end)
