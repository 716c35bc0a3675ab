-- HTTP the two ways the framework offers.
local Http = {}

-- HttpUtil's sendGet calls back only when the request succeeded: a failure (no connection, an
-- error status, a time-out) is one log line "http 请求错误:" and then silence. A caller that must
-- go on gives it a deadline of its own, in wall-clock time: callback(bytes) with the answer, or
-- callback(nil) when none came within `seconds`. The callback runs once either way.
function Http.getWithin(url, seconds, callback)
    local settled = false
    local function settle(bytes)
        if settled then return end
        settled = true
        callback(bytes)
    end
    HttpUtil.Instance:sendGet(url, settle)
    coroutine.start(function()
        local deadline = Engine.Time.realTime + seconds
        while not settled and Engine.Time.realTime < deadline do coroutine.step() end
        settle(nil)
    end)
end

-- Engine.WebFetch says what went wrong. Inside a coroutine: waits for `url` (http://, file:// or
-- a plain path) at most `seconds` of wall-clock time; returns its bytes, or nil and the reason.
function Http.fetch(url, seconds)
    local www = Engine.WebFetch.New(url)
    local deadline = Engine.Time.realTime + seconds
    while not www.isDone and Engine.Time.realTime < deadline do coroutine.step() end
    if not www.isDone then
        www:Dispose()
        return nil, string.format("no answer within %g s", seconds)
    end
    if www.error ~= nil then
        return nil, string.format("%s (status %d)", www.error, www.responseCode)
    end
    return www.bytes:ToLuaString()
end

return Http
