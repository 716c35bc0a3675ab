-- Run when the scripts start: value classes, beat events, coroutine helpers; returns the classes.
-- Its arguments: the table through which the coroutine helpers wait once a runner is there,
-- `reporter(context)`, which makes a message handler that reports an error to the engine, with
-- its traceback and `context` in front, where it is raised, and, while a profile is taken, the
-- pair that times each listener of a beat (begin(f) -> place, finish(place)).
local frameWaits, reporter, traced = ...
frameWaits = frameWaits or {}
reporter = reporter or function(context) return function(m) print(context .. tostring(m)) end end
local setmetatable, rawget, type, tostring, error, select = setmetatable, rawget, type, tostring, error, select
local sqrt, abs, sin, cos, asin, atan2, rad, deg, floor =
      math.sqrt, math.abs, math.sin, math.cos, math.asin, math.atan2, math.rad, math.deg, math.floor
local format = string.format
local classes = {}

-- The constructor of a value class: one parameter per field, a field given nil or false is 0,
-- further arguments are ignored. Written out as source, so that its table is one constant
-- shape that the compiler copies instead of a loop over the field names.
local function constructor(c, name, fields)
  local params, inits = {}, {}
  for i = 1, #fields do
    params[i] = "a" .. i
    inits[i] = fields[i] .. " = a" .. i .. " or 0"
  end
  local source = "local c, setmetatable = ...\nreturn function(" .. table.concat(params, ", ") ..
                 ") return setmetatable({" .. table.concat(inits, ", ") .. "}, c) end"
  return loadstring(source, "=" .. name .. ".New")(c, setmetatable)
end

local function class(name, fields)
  local c = {}
  c.__index = c
  c.__name = name
  c.New = constructor(c, name, fields)
  setmetatable(c, {__call = function(_, ...) return c.New(...) end})
  c.__tostring = function(v)
    local parts = {}
    for i = 1, #fields do parts[i] = format("%.2f", v[fields[i]]) end
    return "(" .. table.concat(parts, ", ") .. ")"
  end
  c.__eq = function(a, b)
    for i = 1, #fields do
      local f = fields[i]
      if abs(a[f] - b[f]) > 1e-5 then return false end
    end
    return true
  end
  c.Clone = function(v)
    local o = {}
    for i = 1, #fields do o[fields[i]] = v[fields[i]] end
    return setmetatable(o, c)
  end
  classes[name] = c
  _G[name] = c
  return c
end

-- Component-wise +, -, unary -, * and / by a number for a vector-like class.
local function arithmetic(c, fields)
  local n = #fields
  local function make(f)
    local o = {}
    for i = 1, n do o[fields[i]] = f(fields[i]) end
    return setmetatable(o, c)
  end
  c.__add = function(a, b) return make(function(k) return a[k] + b[k] end) end
  c.__sub = function(a, b) return make(function(k) return a[k] - b[k] end) end
  c.__unm = function(a) return make(function(k) return -a[k] end) end
  c.__mul = function(a, b)
    if type(a) == "number" then a, b = b, a end
    if type(b) == "number" then return make(function(k) return a[k] * b end) end
    return make(function(k) return a[k] * b[k] end)
  end
  c.__div = function(a, b) return make(function(k) return a[k] / b end) end
  c.Dot = function(a, b)
    local s = 0
    for i = 1, n do s = s + a[fields[i]] * b[fields[i]] end
    return s
  end
  c.SqrMagnitude = function(a) return c.Dot(a, a) end
  c.Magnitude = function(a) return sqrt(c.Dot(a, a)) end
  c.Normalize = function(a)
    local m = c.Magnitude(a)
    if m < 1e-5 then return make(function() return 0 end) end
    return a / m
  end
  c.Distance = function(a, b) return c.Magnitude(a - b) end
  c.Lerp = function(a, b, t)
    if t < 0 then t = 0 elseif t > 1 then t = 1 end
    return make(function(k) return a[k] + (b[k] - a[k]) * t end)
  end
  c.Scale = function(a, b) return make(function(k) return a[k] * b[k] end) end
end

local V2 = class("Vector2", {"x", "y"}); arithmetic(V2, {"x", "y"})
V2.zero = function() return V2.New(0, 0) end
V2.one = function() return V2.New(1, 1) end

local V3 = class("Vector3", {"x", "y", "z"}); arithmetic(V3, {"x", "y", "z"})
V3.zero = function() return V3.New(0, 0, 0) end
V3.one = function() return V3.New(1, 1, 1) end
V3.up = function() return V3.New(0, 1, 0) end
V3.forward = function() return V3.New(0, 0, 1) end
V3.right = function() return V3.New(1, 0, 0) end
V3.Cross = function(a, b)
  return V3.New(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end

local V4 = class("Vector4", {"x", "y", "z", "w"}); arithmetic(V4, {"x", "y", "z", "w"})
V4.zero = function() return V4.New(0, 0, 0, 0) end

local Color = class("Color", {"r", "g", "b", "a"}); arithmetic(Color, {"r", "g", "b", "a"})
Color.New = function(r, g, b, a) return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color) end
Color.white = function() return Color.New(1, 1, 1, 1) end
Color.black = function() return Color.New(0, 0, 0, 1) end
Color.red = function() return Color.New(1, 0, 0, 1) end
Color.green = function() return Color.New(0, 1, 0, 1) end
Color.blue = function() return Color.New(0, 0, 1, 1) end
Color.clear = function() return Color.New(0, 0, 0, 0) end

local Rect = class("Rect", {"x", "y", "width", "height"})
Rect.xMax = function(r) return r.x + r.width end
Rect.yMax = function(r) return r.y + r.height end
Rect.Contains = function(r, p) return p.x >= r.x and p.x < r.x + r.width and p.y >= r.y and p.y < r.y + r.height end

-- Rotations: angles in degrees, applied z, then x, then y.
local Q = class("Quaternion", {"x", "y", "z", "w"})
Q.New = function(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Q) end
Q.identity = function() return Q.New(0, 0, 0, 1) end
Q.Euler = function(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local hx, hy, hz = rad(x) * 0.5, rad(y) * 0.5, rad(z) * 0.5
  local sx, cx, sy, cy, sz, cz = sin(hx), cos(hx), sin(hy), cos(hy), sin(hz), cos(hz)
  return Q.New(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
               cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz)
end
Q.__mul = function(a, b)
  if getmetatable(b) == Q then
    return Q.New(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                 a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                 a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
  end
  -- rotate a vector: v' = v + 2w(q x v) + 2 q x (q x v)
  local tx = 2 * (a.y * b.z - a.z * b.y)
  local ty = 2 * (a.z * b.x - a.x * b.z)
  local tz = 2 * (a.x * b.y - a.y * b.x)
  return V3.New(b.x + a.w * tx + a.y * tz - a.z * ty,
                b.y + a.w * ty + a.z * tx - a.x * tz,
                b.z + a.w * tz + a.x * ty - a.y * tx)
end
Q.Inverse = function(q) return Q.New(-q.x, -q.y, -q.z, q.w) end
Q.Dot = function(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

-- ---- events: the beat tables ----

local Event = {}
Event.__index = Event
-- Each listener runs on its own: one that fails is reported, with what it was called for, and the
-- others still run. A listener may add or remove listeners while the event runs: the run goes
-- through the list as it was when the run began. The list a run goes through is marked (`running`); a change made to it
-- copies it first, other changes are made in place.
local function changeable(self)
  local list = self.list
  if list ~= self.running then return list end
  local copy = {}
  for i = 1, #list do copy[i] = list[i] end
  self.list = copy
  return copy
end
function Event:Add(func, obj)
  if type(func) ~= "function" then error("event " .. self.name .. ": function expected, got " .. type(func), 2) end
  local list = changeable(self)
  list[#list + 1] = {func = func, obj = obj}
end
function Event:Remove(func, obj)
  local list = {}
  for i = 1, #self.list do
    local l = self.list[i]
    if not (l.func == func and l.obj == obj) then list[#list + 1] = l end
  end
  self.list = list
end
function Event:Count() return #self.list end
function Event:Clear() self.list = {} end
local xpcall = xpcall
Event.__call = function(self, ...)
  local list = self.list
  -- A run inside a run of the same list leaves the mark to the outer one. A run that ends in an
  -- error all the same (the watchdog's) leaves the mark behind: the next change copies once more.
  local outermost = self.running ~= list
  self.running = list
  if traced == nil then
    for i = 1, #list do
      local l = list[i]
      if l.obj ~= nil then xpcall(l.func, self.report, l.obj, ...) else xpcall(l.func, self.report, ...) end
    end
  else
    local begin, finish = traced.begin, traced.finish
    for i = 1, #list do
      local l = list[i]
      local place = begin(l.func)
      if l.obj ~= nil then xpcall(l.func, self.report, l.obj, ...) else xpcall(l.func, self.report, ...) end
      finish(place)
    end
  end
  if outermost and self.running == list then self.running = nil end
end
function event(name)
  -- The error is reported as it is raised: no script runs between the error and its report.
  return setmetatable({name = name, list = {}, report = reporter(tostring(name) .. " listener: ")}, Event)
end

UpdateBeat = event("UpdateBeat")
LateUpdateBeat = event("LateUpdateBeat")
FixedUpdateBeat = event("FixedUpdateBeat")

-- ---- how deep coroutines nest ----
-- A coroutine resumed from inside another runs on top of it on the C stack, so a chain of them
-- without end would end the process (LuaJIT gives out near 100,000 deep), not the script. The
-- chain stops at 200, where Lua 5.1 draws its own line for C calls, with a Lua error at the resume
-- that would go deeper. Coroutines resumed one after another count nothing against each other.
do
  local resume, create = coroutine.resume, coroutine.create
  local depth = 0
  local function enter()
    if depth >= 200 then error("coroutine resumes nested more than 200 deep", 3) end
    depth = depth + 1
  end
  local function left(...)
    depth = depth - 1
    return ...
  end
  local function passOn(ok, ...)
    if ok then return ... end
    error((...), 0)
  end
  function coroutine.resume(co, ...)
    if type(co) ~= "thread" then error("bad argument #1 to 'resume' (coroutine expected)", 2) end
    enter()
    return left(resume(co, ...))
  end
  function coroutine.wrap(f)
    local co = create(f)
    return function(...)
      enter()
      return passOn(left(resume(co, ...)))
    end
  end
end

-- ---- coroutines run by the framework's per-frame tasks ----

local create, running, resume, yield, status = coroutine.create, coroutine.running, coroutine.resume, coroutine.yield, coroutine.status
local waits = setmetatable({}, {__mode = "k"})

-- Starts f as a coroutine at once; it runs until its first wait.
function coroutine.start(f, ...)
  local co = create(f)
  local ok, err = resume(co, ...)
  if not ok then error(err, 2) end
  return co
end
local function waiting(co, handle)
  waits[co] = handle
  local r = yield()
  waits[co] = nil
  return r
end
-- A coroutine that waits itself, on the next frame or on game time, waits in the runner's queue of
-- frame waits; the queue answers `frameWaits` itself for a wait it does not take. A wait for
-- another coroutine starts a task of its own (WaitForSeconds, Yield).
function coroutine.wait(seconds, co)
  if co == nil or co == running() then
    local queued = frameWaits.wait
    if queued ~= nil then
      local r = queued(seconds)
      if r ~= frameWaits then return r end
    end
  end
  co = co or running()
  return waiting(co, WaitForSeconds(seconds, co))
end
function coroutine.step(frames, co)
  if co == nil or co == running() then
    local queued = frameWaits.step
    if queued ~= nil and queued(frames) ~= frameWaits then return end
  end
  co = co or running()
  for _ = 1, frames or 1 do waiting(co, Yield(nil, co)) end
end
function coroutine.waitforfixedupdate(co)
  co = co or running()
  return waiting(co, WaitForFixedUpdate(co))
end
function coroutine.waitforendofframe(co)
  co = co or running()
  return waiting(co, WaitForEndOfFrame(co))
end
-- Waits until an operation (a fetch, a load, a wrapped coroutine) is done.
function coroutine.www(operation, co)
  co = co or running()
  return waiting(co, Yield(operation, co))
end
function coroutine.stop(co)
  local handle = waits[co]
  if handle ~= nil then
    StopCoroutine(handle)
    waits[co] = nil
  end
  if frameWaits.stop ~= nil then frameWaits.stop(co) end
end

return classes
