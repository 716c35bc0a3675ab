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

-- ---- value properties ----
-- A property of a value type (Vector3, Color, ...) crosses into C as plain numbers: its getter
-- gives the fields and the table is made here, its setter is handed the table's fields (read as
-- any field is read, through the metatable) or, for what is not a table, the value itself, which
-- C then refuses with the usual message. The functions are written out as source for the given
-- fields, so that each table is one constant shape. The value classes arrive when the state
-- starts (valueClasses); before that the tables have no metatable.
local concat, loadstring = table.concat, loadstring
local valueClasses = {}
core.valueClasses = valueClasses

function core.valueGetter(raw, className, ...)
  local fields, locals, inits = {...}, {}, {}
  for i = 1, #fields do
    locals[i] = "a" .. i
    inits[i] = fields[i] .. " = a" .. i
  end
  local source = "local raw, classes, setmetatable = ...\nreturn function(self) local " .. concat(locals, ", ") ..
                 " = raw(self) return setmetatable({" .. concat(inits, ", ") .. "}, classes." .. className .. ") end"
  return loadstring(source, "=" .. className .. " property")(raw, valueClasses, setmetatable)
end

function core.valueSetter(raw, ...)
  local fields, reads = {...}, {}
  for i = 1, #fields do reads[i] = "v." .. fields[i] end
  local source = "local raw, type = ...\nreturn function(self, v) if type(v) == 'table' then return raw(self, " ..
                 concat(reads, ", ") .. ") end return raw(self, v) end"
  return loadstring(source, "=value property")(raw, type)
end

function core.setCall(cls, f)
  getmetatable(cls).__call = function(_, ...) return f(...) end
end

function core.setIndexer(cls, g, s)
  local ix = info[cls].ix
  ix.get, ix.set = g, s
  useGetters(cls)
end

return core
