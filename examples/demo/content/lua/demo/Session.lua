-- The connection to the game server: connect, log in, a heartbeat every interval the server
-- names, the server's messages, and the end of the connection, whoever ends it. The framework
-- calls onServerMessage and disconnectFromServer (Main.lua passes them on here).
local Protocol = require "demo.Protocol"
local Version = require "demo.Version"
local Log = require "demo.Log"

local Session = {}

local client = Singleton_ZeRedido_NetClient.Instance
local current  -- the connection under way: {config, events, loggedIn, leaving, over, ...}

function Session.send(packet) client:SendMessage(packet) end

-- One heartbeat every interval. No answer for three intervals means the connection is dead even
-- if the socket does not know it yet.
local function startHeartbeats(s)
    s.lastAnswer = Engine.Time.realTime
    coroutine.start(function()
        local sequence = 0
        while not s.over and not s.leaving do
            sequence = sequence + 1
            Session.send(Protocol.heartbeat(sequence))
            coroutine.wait(s.heartbeatSeconds)
            if not s.over and Engine.Time.realTime - s.lastAnswer > 3 * s.heartbeatSeconds then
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
        s.refused = m.reason
        client:Disconnect()
        return
    end
    s.loggedIn = true
    s.heartbeatSeconds = m.heartbeatMillis / 1000
    Log.say("logged in as %s: player %d, level %d, score %d, gold %d; heartbeat every %g s",
            m.name, m.playerId, m.level, m.score, m.gold, s.heartbeatSeconds)
    startHeartbeats(s)
    s.events.loggedIn(m)
end

handlers[Protocol.HEARTBEAT_ANSWER] = function(m, s)
    s.lastAnswer = Engine.Time.realTime
    Log.say("heartbeat %d answered", m.sequence)
end

handlers[Protocol.GOODBYE_ANSWER] = function(m, s)
    s.farewell = m.farewell
    Log.say("goodbye: %s", m.farewell)
end

handlers[Protocol.ERROR] = function(m) Log.say("the server refused message %d: %s", m.requestId, m.reason) end

-- Connects and logs in as config.account. events: loggedIn(record), failed(why) when there is no
-- connection or the login is refused, closed(why, farewell) when a logged-in connection ends
-- ("left" after Session.leave, "lost" otherwise), and message(id, m) for the other messages.
-- False when a connect could not start (the events then never come).
function Session.connect(config, events)
    if current and not current.over then
        Log.say("a connection is under way already")
        return false
    end
    current = {config = config, events = events}
    local s = current
    local started = client:ConnectService(config.host, config.port, function()
        Log.say("connected; logging in as %s", config.account)
        Session.send(Protocol.login(config.account, Version.trim(AssetManager.instance.versionStr)))
    end, function()
        s.over = true
        Log.say("cannot connect to %s:%d (socket error %d)", config.host, config.port, client:GetSocketError())
        events.failed(string.format("the server at %s:%d cannot be reached (socket error %d)", config.host, config.port,
                                    client:GetSocketError()))
    end)
    if not started then
        -- Neither function is ever called for this attempt: go on from here.
        s.over = true
        Log.say("cannot start connecting to %s:%d (the log says why)", config.host, config.port)
        return false
    end
    Log.say("connecting to %s:%d", config.host, config.port)
    return true
end

-- Leaves politely: the server answers the goodbye and closes the connection; closed("left")
-- follows. A server that does not answer within 3 s is left all the same.
function Session.leave()
    local s = current
    if not s or s.over or s.leaving then return end
    s.leaving = true
    Session.send(Protocol.goodbye())
    coroutine.start(function()
        local deadline = Engine.Time.realTime + 3
        while not s.over and Engine.Time.realTime < deadline do coroutine.step() end
        if not s.over then client:Disconnect() end
    end)
end

function Session.isLoggedIn() return current ~= nil and current.loggedIn and not current.over end

function Session.onServerMessage(id, body)
    if not current then return end
    if id == -9999 then
        Log.say("framing error: the bytes from the server make no packets; dropping the connection")
        client:Disconnect()
        return
    end
    local ok, message = pcall(Protocol.decode, id, body)
    if not ok then
        Log.say("message %d does not read: %s", id, tostring(message))
        return
    end
    if not message then
        Log.say("message %d is unknown to this client (%d bytes)", id, #body)
        return
    end
    local handle = handlers[id]
    if handle then
        handle(message, current)
    else
        current.events.message(id, message)
    end
end

function Session.onDisconnected()
    local s = current
    if not s or s.over then return end
    s.over = true
    if s.refused then
        s.events.failed("the server refused the login: " .. s.refused)
    elseif not s.loggedIn then
        Log.say("the connection closed before the login")
        s.events.failed("the connection closed before the login")
    elseif s.leaving then
        Log.say("disconnected after the goodbye")
        s.events.closed("left", s.farewell)
    else
        Log.say("the connection to the server was lost")
        s.events.closed("lost")
    end
end

return Session
