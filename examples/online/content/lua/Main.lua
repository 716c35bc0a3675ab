-- The first online game. The framework runs this file and calls Main (on frame 5 of start-up, and
-- again after every Util.ReStart, in a new Lua state).
local Log = require "online.Log"
local Version = require "online.Version"
local Config = require "online.Config"
local Http = require "online.Http"
local HotUpdate = require "online.HotUpdate"
local Content = require "online.Content"
local Session = require "online.Session"
local release = require "Release"

local function quit(why)
    Log.say("%s: quitting", why)
    Engine.Application.Quit()
end

local function showNews(config, andThen)
    Http.getWithin(config.newsUrl, config.requestSeconds, function(bytes)
        if bytes == nil then
            Log.say("news: no answer within %g s (the log says why)", config.requestSeconds)
        else
            for line in bytes:gmatch("[^\r\n]+") do Log.say("news: %s", line) end
        end
        andThen()
    end)
end

-- Everything after the start-up check runs in a coroutine, since it waits for the server.
local function startGame()
    local config = Config.load()
    if HotUpdate.run(config) then return end              -- restarting into the new release
    local scripts = HotUpdate.checkScripts()
    if scripts == "restart" then return end
    if scripts == "broken" then return quit("the scripts are of mixed releases") end
    local texts = Content.show()
    showNews(config, function() Session.start(config, texts, quit) end)
end

function Main()
    Log.say("scripts of release %s started; version.txt says %s", release, Version.trim(AssetManager.instance.versionStr))
    -- A newer built-in copy (the application itself was updated) is copied into the persistent
    -- folder first; the scripts it brings run only after a restart.
    local copied = AssetManager.instance:checkLocalPath()
    if copied > 0 then
        Log.say("checkLocalPath copied %d built-in files; restarting to run them", copied)
        Util.ReStart()
        return
    end
    coroutine.start(startGame)
end

function onServerMessage(id, body) Session.onServerMessage(id, body) end

function disconnectFromServer() Session.onDisconnected() end
