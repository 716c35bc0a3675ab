-- One session on the game server: connect, log in, heartbeats, the shop, a score, the server's
-- pushes, then a goodbye. The framework calls onServerMessage and disconnectFromServer (Main.lua
-- passes them on here).
local Protocol = require "online.Protocol"
local Content = require "online.Content"
local HotUpdate = require "online.HotUpdate"
local Version = require "online.Version"
local Log = require "online.Log"
local release = require "online.Release"

local Session = {}

local client = Singleton_ZeRedido_NetClient.Instance
local current  -- the running session's state

local function finish(why)
    if current.over then return end
    current.over = true
    current.finished(why)
end

local function send(packet) client:SendMessage(packet) end

-- Leaves politely: the server answers the goodbye and closes, and disconnectFromServer follows.
-- A server that does not answer within 3 s is left all the same.
function Session.leave()
    local s = current
    if s.leaving then return end
    s.leaving = true
    send(Protocol.goodbye())
    coroutine.start(function()
        coroutine.wait(3)
        if not s.over then client:Disconnect() end
    end)
end

-- One heartbeat every interval the server gave at login. No answer for three intervals means the
-- connection is dead even if the socket does not know it yet.
local function startHeartbeats(s)
    s.lastAnswer = Engine.Time.realTime
    coroutine.start(function()
        local sequence = 0
        while not s.over and not s.leaving do
            sequence = sequence + 1
            send(Protocol.heartbeat(sequence))
            coroutine.wait(s.heartbeatSeconds)
            if Engine.Time.realTime - s.lastAnswer > 3 * s.heartbeatSeconds and not s.over then
                Log.say("no heartbeat answer for %.1f s: dropping the connection", Engine.Time.realTime - s.lastAnswer)
                client:Disconnect()
                return
            end
        end
    end)
end

local handlers = {}

handlers[Protocol.LOGIN_RESULT] = function(m, s)
    if not m.ok then
        Log.say("login refused: %s", m.reason)
        Session.leave()
        return
    end
    s.heartbeatSeconds = m.heartbeatMillis / 1000
    Log.say("logged in as %s: player %d, level %d, score %d, gold %d; heartbeat every %g s (session scripts of release %s)",
            m.name, m.playerId, m.level, m.score, m.gold, s.heartbeatSeconds, release)
    local welcome = (s.texts.welcome or "Welcome, {name}!"):gsub("{name}", m.name)
    Log.say("%s", welcome)
    startHeartbeats(s)
    send(Protocol.shopList())
    send(Protocol.scoreUpdate(50))
    coroutine.start(function()
        coroutine.wait(s.config.playSeconds)
        if not s.over then Session.leave() end
    end)
end

handlers[Protocol.HEARTBEAT_ANSWER] = function(m, s)
    s.lastAnswer = Engine.Time.realTime
    Log.say("heartbeat %d answered", m.sequence)
end

handlers[Protocol.SHOP_ITEMS] = function(m)
    coroutine.start(function()
        for _, item in ipairs(m.items) do
            local icon = Content.sprite("icons", item.icon, 5)
            Log.say("shop: %s for %d gold, icon %s %s", item.name, item.price, item.icon,
                    icon and string.format("%dx%d", icon.width, icon.height) or "missing")
        end
    end)
end

handlers[Protocol.SCORE_RESULT] = function(m) Log.say("score now %d, rank %d", m.total, m.rank) end

handlers[Protocol.PUSH] = function(m)
    if m.kind ~= Protocol.PUSH_RELEASE then
        Log.say("push: %s", m.text)
        return
    end
    local mine = Version.trim(AssetManager.instance.versionStr)
    if HotUpdate.wasRefused(m.text) then
        Log.say("push: the server offers release %s, whose scripts were refused here; this copy stays at %s", m.text, mine)
    elseif Version.newer(m.text, mine) then
        Log.say("push: release %s is out (this copy has %s); it installs at the next start", m.text, mine)
    else
        Log.say("push: the server offers release %s; this copy (%s) is current", m.text, mine)
    end
end

handlers[Protocol.GOODBYE_ANSWER] = function(m) Log.say("goodbye: %s", m.farewell) end

handlers[Protocol.ERROR] = function(m) Log.say("the server refused message %d: %s", m.requestId, m.reason) end

-- Starts a session with `config`; finished(why) is called once when it is over.
function Session.start(config, texts, finished)
    current = {config = config, texts = texts, finished = finished}
    local started = client:ConnectService(config.host, config.port, Session.onConnected, Session.onConnectFailed)
    if not started then
        -- false: neither function is ever called for this attempt (a connect under way, a
        -- connection already up, or an address that cannot be used), so go on from here.
        Log.say("cannot start connecting to %s:%d (the log says why)", config.host, config.port)
        finish("no connection")
        return
    end
    Log.say("connecting to %s:%d", config.host, config.port)
end

function Session.onConnected()
    Log.say("connected")
    send(Protocol.login(current.config.account, Version.trim(AssetManager.instance.versionStr)))
end

function Session.onConnectFailed()
    Log.say("cannot connect to %s:%d (socket error %d)", current.config.host, current.config.port, client:GetSocketError())
    finish("no connection")
end

function Session.onServerMessage(id, body)
    if id == -9999 then
        Log.say("framing error: the bytes from the server make no packets; dropping the connection")
        client:Disconnect()
        return
    end
    local message = Protocol.decode(id, body)
    if not message then
        Log.say("message %d is unknown to this client (%d bytes)", id, #body)
        return
    end
    handlers[id](message, current)
end

function Session.onDisconnected()
    if not current or current.over then return end
    if current.leaving then
        Log.say("disconnected after the goodbye")
        finish("session over")
    else
        Log.say("the connection to the server was lost")
        finish("connection lost")
    end
end

return Session
