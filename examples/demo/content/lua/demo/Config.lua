-- Where the server is: the defaults match demo-server's own defaults, and the packed resource
-- "config" (config.json in the runner's --app-resources folder) overrides them.
local cjson = require "cjson.safe"
local Log = require "demo.Log"

local Config = {}

local defaults = {
    host = "127.0.0.1",
    port = 7301,                          -- the game port (TCP)
    httpUrl = "http://127.0.0.1:7302",    -- news at /news, the hot update under /update/
    account = "newcomer",
    requestSeconds = 5,                   -- wall-clock limit of each HTTP request
}

-- The packed config as a table; empty when there is none or it is no JSON object.
local function packedConfig()
    local ok, text = pcall(AssetManager.instance.ReadConfig, AssetManager.instance)
    if not ok then
        Log.say("no packed config (%s): using the defaults", tostring(text))
        return {}
    end
    local given = cjson.decode(text)
    if type(given) ~= "table" then
        Log.say("the packed config is no JSON object: using the defaults")
        return {}
    end
    return given
end

function Config.load()
    local config = {}
    for key, value in pairs(defaults) do config[key] = value end
    for key, value in pairs(packedConfig()) do config[key] = value end
    config.newsUrl = config.newsUrl or (config.httpUrl .. "/news")
    config.updateUrl = config.updateUrl or (config.httpUrl .. "/update/")
    return config
end

return Config
