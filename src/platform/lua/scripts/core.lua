-- The class machinery, run when a state is made; returns newClass, useGetters, setCall, setIndexer.
local rawget, rawset, setmetatable, getmetatable, type, error, tostring, pairs =
      rawget, rawset, setmetatable, getmetatable, type, error, tostring, pairs
local info = {}
local core = {}

-- Wires a class table made by the runtime: instance lookups go to getters first (properties),
-- then to the class table, whose own metatable finds static properties and inherited members.
-- A class without properties or indexer anywhere in its chain looks members up through the
-- class table itself, which costs no function call.
local function useGetters(cls)
  local i = info[cls]
  if i.slow then return end
  i.slow = true
  cls.__index = i.index
  for child in pairs(i.children) do useGetters(child) end
end

function core.newClass(cls, base, name)
  local get, set, sget, sset, ix = {}, {}, {}, {}, {}
  local b = base ~= nil and info[base] or nil
  if b ~= nil then
    setmetatable(get, {__index = b.get})
    setmetatable(set, {__index = b.set})
    setmetatable(ix, {__index = b.ix})
  end
  local i = {get = get, set = set, ix = ix, children = {}, slow = false}
  info[cls] = i
  if b ~= nil then b.children[cls] = true end
  i.index = function(self, k)
    local g = get[k]
    if g ~= nil then return g(self) end
    if type(k) == "number" then
      local ig = ix.get
      if ig ~= nil then return ig(self, k) end
    end
    return cls[k]
  end
  cls.__index = cls
  if b ~= nil and b.slow then useGetters(cls) end
  cls.__newindex = function(self, k, v)
    local s = set[k]
    if s ~= nil then return s(self, v) end
    if type(k) == "number" then
      local is = ix.set
      if is ~= nil then return is(self, k, v) end
    end
    if get[k] ~= nil then error("property " .. tostring(k) .. " of " .. name .. " is read-only", 2) end
    error("field or property " .. tostring(k) .. " does not exist in " .. name, 2)
  end
  setmetatable(cls, {
    __index = function(t, k)
      local g = sget[k]
      if g ~= nil then return g() end
      if base ~= nil and k ~= "New" then
        local v = base[k]
        -- Bindings do not change after they are made: inherited functions are cached here.
        if type(v) == "function" then rawset(cls, k, v) end
        return v
      end
      return nil
    end,
    __newindex = function(t, k, v)
      local s = sset[k]
      if s ~= nil then return s(v) end
      if sget[k] ~= nil then error("property " .. tostring(k) .. " of " .. name .. " is read-only", 2) end
      rawset(t, k, v)
    end,
    __tostring = function() return name end,
  })
  return get, set, sget, sset
end

core.useGetters = useGetters

function core.setCall(cls, f)
  getmetatable(cls).__call = function(_, ...) return f(...) end
end

function core.setIndexer(cls, g, s)
  local ix = info[cls].ix
  ix.get, ix.set = g, s
  useGetters(cls)
end

return core
