-- The game's flow: the login window, the lobby once logged in, the server's messages, the
-- connection's end with a message and a Reconnect button, and the hot update.
local Config = require "demo.Config"
local Protocol = require "demo.Protocol"
local Session = require "demo.Session"
local Http = require "demo.Http"
local HotUpdate = require "demo.HotUpdate"
local Native = require "demo.Native"
local Sound = require "demo.Sound"
local Windows = require "demo.Windows"
local LoginWindow = require "demo.LoginWindow"
local Lobby = require "demo.Lobby"
local MessageBox = require "demo.MessageBox"
local Log = require "demo.Log"
local release = require "demo.Release"

local Game = {}

local LOGIN_AFTER_RESTART = "demo.loginAfterRestart"  -- 1: the player was logged in when the update restarted the game
local MATCH_POINTS, BONUS_POINTS = 100, 50
local config
local updating = false

local events = {}

local function connect()
    if not Session.connect(config, events) then events.failed("a connection could not be started (the log says why)") end
end

-- The news, once per lobby: a text over HTTP.
local function fetchNews()
    Http.getWithin(config.newsUrl, config.requestSeconds, function(bytes)
        Lobby.setNews(bytes and (bytes:gsub("\r", ""):gsub("\n+$", "")) or "no news today (the server did not answer)")
    end)
end

local function askTheNativeLayer()
    local answer, why = Native.echo("hello from Lua 你好")
    if answer then
        Log.say("native bridge: the activity's Echo answered '%s'", answer)
        Lobby.status(string.format("native bridge: Echo says \"%s\"", answer))
    else
        Log.say("native bridge: Echo failed: %s", why)
        Lobby.status("native bridge: " .. why)
    end
end

-- The icons of the shop's items, loaded from the atlas bundle, then shown.
local function showShop(items)
    coroutine.start(function()
        local shown = {}
        for i, item in ipairs(items) do
            local sprite, done = nil, false
            AssetManager.instance:LoadAssetSpriteAsync("atlas_demo", item.icon, function(s) sprite, done = s, true end)
            local deadline = Engine.Time.realTime + config.requestSeconds
            while not done and Engine.Time.realTime < deadline do coroutine.step() end
            shown[i] = {name = item.name, price = item.price, sprite = sprite}
        end
        Lobby.setShop(shown)
        local names = {}
        for _, item in ipairs(shown) do names[#names + 1] = string.format("%s %d%s", item.name, item.price, item.sprite and "" or " (no icon)") end
        Log.screen("shows the shop: %s", table.concat(names, ", "))
    end)
end

local actions = {
    bonus = function() Session.send(Protocol.scoreUpdate(BONUS_POINTS)) end,
    matched = function(label, count, total)
        Session.send(Protocol.scoreUpdate(MATCH_POINTS))
        if count == total then Log.screen("shows the puzzle solved") end
    end,
    leave = function() Session.leave() end,
    update = function() Game.update() end,
}

function events.loggedIn(player)
    if Lobby.isOpen() then
        MessageBox.close()
        Lobby.setPlayer(player)
        Lobby.setScore(player.score)
        Log.screen("shows the lobby again")
    else
        LoginWindow.close()
        Lobby.open(player, actions)
        fetchNews()
        askTheNativeLayer()
    end
    Session.send(Protocol.shopList())
end

function events.failed(why)
    if MessageBox.isShown() then
        MessageBox.say(why .. " · 无法连接")
    else
        LoginWindow.status(why, false)
    end
end

function events.closed(how, farewell)
    if updating then return end
    if how == "left" then
        MessageBox.show("You left 已离开", (farewell or "Goodbye") .. " · Reconnect to play on", Game.reconnect)
    else
        MessageBox.show("Connection lost 连接已断开", "The server closed the connection.", Game.reconnect)
    end
end

function events.message(id, m)
    if id == Protocol.SCORE_RESULT then
        Log.say("score now %d, rank %d", m.total, m.rank)
        Lobby.setScore(m.total)
    elseif id == Protocol.SHOP_ITEMS then
        showShop(m.items)
    elseif id == Protocol.PUSH and m.kind == Protocol.PUSH_RELEASE then
        local wanted, why = HotUpdate.wanted(m.text)
        if wanted then
            Log.say("the server offers release %s", m.text)
            Lobby.offerUpdate(m.text)
        else
            Log.say("the server offers release %s: %s", m.text, why)
        end
    elseif id == Protocol.PUSH then
        Log.say("notice from the server: %s", m.text)
        Lobby.status("notice: " .. m.text)
    end
end

function Game.reconnect()
    MessageBox.say("Connecting… 连接中")
    connect()
end

-- The update the server offered: downloaded and checked, written, then the goodbye, and once the
-- connection is closed the scripts restart into the new release, logging in again by themselves.
function Game.update()
    if updating then return end
    updating = true
    Lobby.withdrawUpdate()
    coroutine.start(function()
        local files, why = HotUpdate.download(config, Lobby.status)
        if files then
            local written, failure = pcall(HotUpdate.install, files)
            if not written then files, why = nil, "writing failed: " .. tostring(failure) end
        end
        if not files then
            updating = false
            Log.say("update failed: %s; release %s plays on", why, release)
            Lobby.status("update failed 更新失败: " .. why)
            return
        end
        Lobby.status("Release " .. files.release .. " installed: restarting · 重启")
        Engine.StoredSettings.SetInt(LOGIN_AFTER_RESTART, 1)
        Engine.StoredSettings.Save()
        -- The connection belongs to the framework and outlives a restart: close it first.
        Session.leave()
        local deadline = Engine.Time.realTime + 5
        while Session.isLoggedIn() and Engine.Time.realTime < deadline do coroutine.step() end
        Windows.closeAll()
        coroutine.step()
        Log.say("restarting into release %s", files.release)
        Util.ReStart()
    end)
end

-- After the start-up check: an update cut short is finished first (the scripts then restart);
-- then the login window, or straight back into the game after an update.
function Game.start()
    if HotUpdate.finishCutShort() then return end
    config = Config.load()
    Sound.start()
    HotUpdate.checkRelease()
    LoginWindow.open(config.account, function()
        LoginWindow.status("Connecting… 连接中", true)
        connect()
    end)
    if Engine.StoredSettings.GetInt(LOGIN_AFTER_RESTART, 0) == 1 then
        Engine.StoredSettings.DeleteKey(LOGIN_AFTER_RESTART)
        Engine.StoredSettings.Save()
        Log.say("logging in again after the update")
        LoginWindow.status("Logging in again after the update… 重新登录", true)
        connect()
    else
        LoginWindow.status("Press Login to play · 点击登录", false)
    end
end

function Game.onServerMessage(id, body) Session.onServerMessage(id, body) end

function Game.onDisconnected() Session.onDisconnected() end

return Game
