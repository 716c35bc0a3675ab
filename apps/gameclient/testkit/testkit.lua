-- The test kit's Lua side. `gameclient test` runs this chunk ("=testkit") in each test's fresh
-- script state before the game's Main, with the test's driver (the C++ side: frames, input,
-- pictures, sound, commands); then the test file, which calls `test` and `beforeMain`. It returns
-- the table the runner drives the chosen test through.
local driver = ...

local kit = {names = {}, bodies = {}, before = {}}

-- A failure that ends the test has been recorded already: the body is unwound with this.
local STOP = setmetatable({}, {__tostring = function() return "the test stopped" end})

local function sourceOf(info)
    local source = info.source or "?"
    if source:sub(1, 1) == "@" then return source:sub(2) end
    return info.short_src or source
end

-- The test file's place that called into the kit: the first frame outside this chunk.
local function where()
    for level = 3, 60 do
        local info = debug.getinfo(level, "Sl")
        if not info then break end
        if info.source ~= "=testkit" and info.what ~= "C" then return sourceOf(info) .. ":" .. info.currentline end
    end
    return "?"
end

-- ---- values as messages show them ----

local show

local function showTable(t, depth, seen)
    if seen[t] then return "<cycle>" end
    if depth > 3 then return "{...}" end
    seen[t] = true
    local parts, n = {}, #t
    for i = 1, n do parts[#parts + 1] = show(t[i], depth + 1, seen) end
    local keys = {}
    for k in pairs(t) do
        if not (type(k) == "number" and k >= 1 and k <= n and k % 1 == 0) then keys[#keys + 1] = k end
    end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    for _, k in ipairs(keys) do
        local key = type(k) == "string" and k:match("^[%a_][%w_]*$") and k or ("[" .. show(k, depth + 1, seen) .. "]")
        parts[#parts + 1] = key .. " = " .. show(t[k], depth + 1, seen)
    end
    seen[t] = nil
    return "{" .. table.concat(parts, ", ") .. "}"
end

show = function(v, depth, seen)
    local kind = type(v)
    if kind == "string" then return string.format("%q", v):gsub("\\\n", "\\n") end
    if kind == "number" then
        if v == math.floor(v) and math.abs(v) < 1e15 then return string.format("%d", v) end
        return string.format("%.14g", v)
    end
    if kind == "table" and getmetatable(v) == nil then return showTable(v, depth or 0, seen or {}) end
    return tostring(v)
end

local function same(a, b, seen)
    if a == b then return true end
    if type(a) ~= "table" or type(b) ~= "table" or getmetatable(a) or getmetatable(b) then return false end
    seen = seen or {}
    if seen[a] == b then return true end
    seen[a] = b
    for k, v in pairs(a) do
        if not same(v, b[k], seen) then return false end
    end
    for k in pairs(b) do
        if a[k] == nil then return false end
    end
    return true
end

-- ---- the test's handle ----

local T = {}
T.__index = T

local function record(kind, place, message, traceback)
    driver:Record(kind, place, message, traceback or "")
end

local function stop(kind, place, message)
    record(kind, place, message)
    error(STOP, 0)
end

local function about(what) return what and (what .. ": ") or "" end

-- Frames run so far (the engine's frame count).
function T:frame() return driver:Frame() end

-- Runs `n` frames (1 when not given): the game goes on while the test waits.
function T:step(n)
    n = n or 1
    if type(n) ~= "number" or n < 0 or n % 1 ~= 0 then
        stop("failure", where(), "step takes a whole number of frames from 0, not " .. show(n))
    end
    if n > 0 then coroutine.yield(n) end
end

-- Steps a frame at a time until `condition()` gives a true value, which it returns; the test fails
-- when `frames` frames (600 when not given) pass first. `what` names the condition in the message.
function T:waitUntil(condition, frames, what)
    local place = where()
    if type(condition) ~= "function" then stop("failure", place, "waitUntil takes a function, not " .. show(condition)) end
    frames = frames or 600
    local start = driver:Frame()
    while true do
        local value = condition()
        if value then return value end
        if driver:Frame() - start >= frames then
            local info = debug.getinfo(condition, "S")
            local named = what or ("the condition of " .. sourceOf(info) .. ":" .. info.linedefined)
            stop("timeout", place, string.format("waitUntil timed out after %d frames: %s never held", frames, named))
        end
        coroutine.yield(1)
    end
end

-- The active object at `path` ("Canvas/layer1/Shop/Buy"), or nil.
function T:find(path) return Engine.GameObject.Find(path) end

-- Waits (up to `frames`) for an active object at `path` and returns it.
function T:waitFor(path, frames)
    local place = where()
    frames = frames or 600
    local start = driver:Frame()
    while true do
        local object = Engine.GameObject.Find(path)
        if object then return object end
        if driver:Frame() - start >= frames then
            stop("timeout", place, string.format("waitFor timed out after %d frames: no active object at %s", frames, path))
        end
        coroutine.yield(1)
    end
end

-- Waits (up to `frames`, 600 when not given) until the object at `path` shows `text`.
function T:waitForText(path, text, frames)
    local place = where()
    frames = frames or 600
    local start = driver:Frame()
    while true do
        local object = Engine.GameObject.Find(path)
        local label = object and object:GetComponent("Text")
        if label and label.text == text then return end
        if driver:Frame() - start >= frames then
            stop("timeout", place, string.format("waitForText timed out after %d frames: %s shows %s, not %s", frames,
                path, label and show(label.text) or "no text", show(text)))
        end
        coroutine.yield(1)
    end
end

-- The text of the Text component of the object at `path`.
function T:text(path)
    local object = Engine.GameObject.Find(path)
    if not object then stop("failure", where(), "text: no active object at " .. path) end
    local text = object:GetComponent("Text")
    if not text then stop("failure", where(), "text: " .. path .. " has no Text component") end
    return text.text
end

-- ---- what a player does: each action goes through the engine's input as an input file's would ----

-- Where a target is, in pixels from the screen's top-left corner: an object's path (its
-- rectangle's centre) or {x, y}.
local function point(target, place, action)
    if type(target) == "table" then
        local x, y = target[1] or target.x, target[2] or target.y
        if type(x) == "number" and type(y) == "number" then return x, y end
    elseif type(target) == "string" then
        local ok, x, y = pcall(driver.Center, driver, target)
        if ok then return x, y end
        stop("failure", place, action .. ": " .. tostring(x))
    end
    stop("failure", place, action .. " takes an object's path or {x, y}, not " .. show(target))
end

local function feed(place, line)
    local ok, why = pcall(driver.Input, driver, line)
    if not ok then stop("failure", place, tostring(why)) end
end

local function at(x, y) return string.format("%.3f %.3f", x, y) end

-- Any action of an input file, without its frame ("keydown left", "touchdown 0 100 200"): handled
-- as the next frame starts.
function T:input(line) feed(where(), line) end

-- The left button pressed and let go on the target: two frames.
function T:click(target)
    local place = where()
    local x, y = point(target, place, "click")
    feed(place, "move " .. at(x, y))
    feed(place, "press " .. at(x, y))
    coroutine.yield(1)
    feed(place, "release " .. at(x, y))
    coroutine.yield(1)
end

-- The button held on the target for `seconds` of game time (1 when not given), then let go.
function T:longPress(target, seconds)
    local place = where()
    local x, y = point(target, place, "longPress")
    seconds = seconds or 1
    feed(place, "move " .. at(x, y))
    feed(place, "press " .. at(x, y))
    coroutine.yield(1)
    local until_ = Engine.Time.time + seconds
    while Engine.Time.time < until_ do coroutine.yield(1) end
    feed(place, "release " .. at(x, y))
    coroutine.yield(1)
end

-- Pressed on `from`, moved in `frames` even steps (10 when not given) to `to`, let go there.
function T:drag(from, to, frames)
    local place = where()
    local x0, y0 = point(from, place, "drag")
    local x1, y1 = point(to, place, "drag")
    frames = frames or 10
    feed(place, "move " .. at(x0, y0))
    feed(place, "press " .. at(x0, y0))
    coroutine.yield(1)
    for i = 1, frames do
        local f = i / frames
        feed(place, "move " .. at(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f))
        coroutine.yield(1)
    end
    feed(place, "release " .. at(x1, y1))
    coroutine.yield(1)
end

local function quoted(text)
    return '"' .. text:gsub('[\\"\n\t]', {["\\"] = "\\\\", ['"'] = '\\"', ["\n"] = "\\n", ["\t"] = "\\t"}) .. '"'
end

-- A click on the field at `path` (it takes the focus), then `text` typed into it.
function T:typeInto(path, text)
    local place = where()
    local x, y = point(path, place, "typeInto")
    feed(place, "move " .. at(x, y))
    feed(place, "press " .. at(x, y))
    coroutine.yield(1)
    feed(place, "release " .. at(x, y))
    coroutine.yield(1)
    feed(place, "text " .. quoted(text))
    coroutine.yield(1)
end

-- A key pressed and let go ("enter", "ctrl+a", "back"): one frame.
function T:key(name)
    feed(where(), "key " .. name)
    coroutine.yield(1)
end

-- Fingers, for touches of several at once: each is handled as the next frame starts, so put
-- them down together and step between moves.
local fingers = {}
function T:touchDown(finger, target)
    local place = where()
    local x, y = point(target, place, "touchDown")
    fingers[finger] = {x, y}
    feed(place, string.format("touchdown %d %s", finger, at(x, y)))
end
function T:touchMove(finger, target)
    local place = where()
    local x, y = point(target, place, "touchMove")
    fingers[finger] = {x, y}
    feed(place, string.format("touchmove %d %s", finger, at(x, y)))
end
function T:touchUp(finger)
    local place = where()
    local last = fingers[finger] or {0, 0}
    fingers[finger] = nil
    feed(place, string.format("touchup %d %s", finger, at(last[1], last[2])))
end

-- ---- expectations: a failed one is recorded with its place, and the test goes on ----

function T:expectEqual(actual, expected, what)
    if same(actual, expected) then return true end
    record("failure", where(), about(what) .. "expected " .. show(expected) .. ", got " .. show(actual))
    return false
end

function T:expectNear(actual, expected, tolerance, what)
    local place = where()
    if type(actual) == "number" and type(expected) == "number" and math.abs(actual - expected) <= (tolerance or 1e-6) then
        return true
    end
    record("failure", place, string.format("%sexpected %s within %s, got %s", about(what), show(expected),
        show(tolerance or 1e-6), show(actual)))
    return false
end

function T:expectTrue(value, what)
    if value then return true end
    record("failure", where(), about(what) .. "expected a true value, got " .. show(value))
    return false
end

function T:expectFalse(value, what)
    if not value then return true end
    record("failure", where(), about(what) .. "expected false or nil, got " .. show(value))
    return false
end

function T:expectText(path, expected)
    local object = Engine.GameObject.Find(path)
    local place = where()
    if not object then
        record("failure", place, "expectText: no active object at " .. path)
        return false
    end
    local text = object:GetComponent("Text")
    local actual = text and text.text
    if actual == expected then return true end
    record("failure", place, path .. ": expected the text " .. show(expected) .. ", got " .. show(actual))
    return false
end

-- The screen now against the golden picture `name` (goldens/<test file>/<name>.png beside the
-- test file): each colour channel may be off by `tolerance` (2 when not given), and a share
-- `share` of the pixels (0 when not given) may be off by more. A mismatch writes
-- <name>.actual.png and <name>.diff.png beside the golden; `gameclient test --update-goldens`
-- writes the golden instead.
function T:expectScreenshot(name, options)
    options = options or {}
    local place = where()
    local ok, message = pcall(driver.Screenshot, driver, name, options.tolerance or 2, options.share or 0)
    if not ok then stop("failure", place, "expectScreenshot " .. name .. ": " .. tostring(message)) end
    if message == "" then return true end
    record("failure", place, message)
    return false
end

-- The sound rendered from the start of frame `from` to the end of frame `to`: {peak, rms, heard}.
function T:sound(from, to)
    local peak, rms = driver:Sound(from, to)
    return {peak = peak, rms = rms, heard = peak > 0}
end

-- Something was heard between the frames, at least `peak` loud (any sound when not given).
function T:expectSound(from, to, peak)
    local heard = self:sound(from, to)
    if heard.peak > (peak or 0) then return true end
    record("failure", where(), string.format("expected sound louder than %s in frames %d to %d, got a peak of %s",
        show(peak or 0), from, to, show(heard.peak)))
    return false
end

function T:expectSilence(from, to)
    local heard = self:sound(from, to)
    if heard.peak == 0 then return true end
    record("failure", where(), string.format("expected silence in frames %d to %d, got a peak of %s", from, to,
        show(heard.peak)))
    return false
end

-- Lines the game logged during this test, from `from` on (1 when not given).
function T:logLines() return driver:LogLines() end

-- A line the game logged during this test matches the Lua pattern.
function T:expectLog(pattern)
    for _, line in ipairs(driver:LogLines()) do
        if line:find(pattern) then return true end
    end
    record("failure", where(), "expected a log line matching " .. show(pattern) .. ", none did")
    return false
end

-- Error lines matching the Lua pattern are expected from now on: they do not fail the test.
function T:allowErrors(pattern) driver:AllowErrors(pattern) end

-- Fails the test here and ends it.
function T:fail(message) stop("failure", where(), tostring(message)) end

-- ---- fixtures ----

-- Starts a program for this test (stopped when the test ends): `spec.command` its words, looked
-- up on PATH (or a path); `spec.ready` a Lua pattern its output must match before `spec.seconds`
-- (10 when not given) of wall-clock time pass; `spec.folder` where it runs (the test file's
-- folder when not given). Returns {output = ..., captures of `ready`...}.
function T:startCommand(name, spec)
    local place = where()
    if type(spec) ~= "table" or type(spec.command) ~= "table" or #spec.command == 0 then
        stop("failure", place, "fixture " .. name .. ": startCommand takes {command = {program, arguments...}, ...}")
    end
    local ok, id = pcall(driver.StartCommand, driver, name, spec.command, spec.folder or "")
    if not ok then stop("failure", place, tostring(id)) end
    local deadline = driver:WallClock() + (spec.seconds or 10)
    while true do
        local output, running = driver:CommandOutput(id, 0.05)
        if not spec.ready then return {output = output} end
        local found = {output:match(spec.ready)}
        if #found > 0 then
            found.output = output
            return found
        end
        if not running then
            stop("failure", place, "fixture " .. name .. " ended before its output matched " .. show(spec.ready) ..
                ":\n" .. output)
        end
        if driver:WallClock() > deadline then
            stop("timeout", place, string.format("fixture %s: its output did not match %s within %s s:\n%s", name,
                show(spec.ready), show(spec.seconds or 10), output))
        end
    end
end

-- ---- replays ----

-- The replay file (a path from the test file's folder, or a full one) plays back to the end in a
-- fresh state of the game, every frame's visible state as recorded.
function T:expectReplay(file)
    local place = where()
    local ok, message = pcall(driver.Replay, driver, file)
    if not ok then stop("failure", place, "expectReplay " .. file .. ": " .. tostring(message)) end
    if message == "" then return true end
    record("failure", place, message)
    return false
end

-- ---- what test files call ----

local definingFile = true

function test(name, body)
    local place = where()
    if not definingFile then error("test " .. show(name) .. " is defined inside a test; define tests at the top of the file", 2) end
    if type(name) ~= "string" or name == "" then error("test takes a name first, not " .. show(name), 2) end
    if type(body) ~= "function" then error("test " .. show(name) .. " takes a function after its name", 2) end
    if kit.bodies[name] then error("two tests are named " .. show(name) .. " (" .. place .. ")", 2) end
    kit.names[#kit.names + 1] = name
    kit.bodies[name] = body
end

-- Runs `fn(t)` in each test's fresh state of this file, before the game's Main: start fixtures
-- and tell the game where they are.
function beforeMain(fn)
    if type(fn) ~= "function" then error("beforeMain takes a function", 2) end
    kit.before[#kit.before + 1] = fn
end

-- ---- what the runner calls ----

local current, handle

-- After the test file ran: its test names, in order.
function kit.testNames()
    definingFile = false
    return kit.names
end

-- Where a Lua error was raised, taken before the stack unwinds.
local function noteError(e)
    if e == STOP then return e end
    -- The kit's own frames below the test's (its protected call) say nothing to the test's reader.
    local trace = debug.traceback("", 2):gsub("\n%s*%[builtin#%d+%]: at 0x%x+", "")
        :gsub("\n%s*testkit:%d+: in function <testkit:%d+>", "")
    return {message = tostring(e), traceback = trace}
end

local function recordError(err)
    if err ~= STOP then record("error", "", err.message, err.traceback) end
end

-- Picks the test to run and runs the file's beforeMain functions; false when one failed.
function kit.choose(name)
    handle = setmetatable({name = name}, T)
    local body = kit.bodies[name]
    -- The body runs protected inside its coroutine, so that an error's traceback is its own.
    current = coroutine.create(function(t) return xpcall(function() return body(t) end, noteError) end)
    for _, fn in ipairs(kit.before) do
        local ok, err = xpcall(function() fn(handle) end, noteError)
        if not ok then
            recordError(err)
            return false
        end
    end
    return true
end

-- Runs the test's body until it waits: the number of frames to run before calling again, or 0
-- when the test has ended.
function kit.resume()
    local resumed, a, b = coroutine.resume(current, handle)
    if not resumed then
        record("error", "", tostring(a), debug.traceback(current))
        return 0
    end
    if coroutine.status(current) == "dead" then
        if not a then recordError(b) end
        return 0
    end
    return a or 1
end

return kit
