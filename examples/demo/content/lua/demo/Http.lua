-- HTTP through HttpUtil's sendGet. It calls back only when a request succeeded: a failure (no
-- connection, an error status, a time-out) is one log line "http 请求错误:" and then silence, so
-- every request here has a deadline of its own, in wall-clock time.
local Http = {}

-- callback(bytes) with the answer, or callback(nil) when none came within `seconds`; once either way.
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

-- Inside a coroutine: the bytes of `url`, or nil and why when none came within `seconds`.
function Http.get(url, seconds)
    local answer, done = nil, false
    Http.getWithin(url, seconds, function(bytes) answer, done = bytes, true end)
    while not done do coroutine.step() end
    if answer == nil then return nil, string.format("no answer within %g s (the log says why)", seconds) end
    return answer
end

return Http
