-- The demo game. The framework runs this file and calls Main (on frame 5 of start-up, and again
-- after every Util.ReStart, in a new Lua state); the other globals below are its callbacks.
local Log = require "demo.Log"
local Version = require "demo.Version"
local Windows = require "demo.Windows"
local Game = require "demo.Game"
local release = require "demo.Release"

function Main()
    Log.say("scripts of release %s started; version.txt says %s", release, Version.trim(AssetManager.instance.versionStr))
    -- The resource check: a newer built-in copy (the application itself was updated) is copied
    -- into the persistent folder; the scripts it brings run after a restart.
    local copied = AssetManager.instance:checkLocalPath()
    if copied > 0 then
        Log.say("resource check: copied %d built-in files; restarting to run them", copied)
        Util.ReStart()
        return
    end
    Log.say("resource check: the persistent copy needs nothing from the built-in one")
    Game.start()
end

function uiFuncCall(event, view) Windows.onEvent(event, view) end

function onServerMessage(id, body) Game.onServerMessage(id, body) end

function disconnectFromServer() Game.onDisconnected() end

function OnExternalMessage(text) Log.say("the native layer says: %s", text) end
