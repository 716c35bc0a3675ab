-- The game's windows. UIManager makes a window from its bundle and reports its life through the
-- global uiFuncCall (Main.lua passes it on here); a window's widgets are wired when it starts.
local Log = require "demo.Log"

local Windows = {}

local wiring = {}   -- name -> function(window), run when the window starts
local shown = {}    -- name -> the window's GameObject
local unwanted = {} -- name -> true for a window closed before it started

-- Makes the window `name` in `layer` (0 to 2, later layers over earlier ones); onStart(window)
-- runs on its first frame.
function Windows.open(name, layer, onStart)
    wiring[name], unwanted[name] = onStart, nil
    UIManager.instance:CreateWindow(name, layer)
end

-- The window, or nil when it is not (yet, or no longer) there.
function Windows.get(name)
    local window = shown[name]
    if window and not IsNull(window) then return window end
    return nil
end

function Windows.close(name)
    local window = Windows.get(name)
    if not window and wiring[name] then unwanted[name] = true end
    shown[name], wiring[name] = nil, nil
    if window then Engine.Object.Destroy(window) end
end

function Windows.closeAll()
    local names = {}
    for name in pairs(shown) do names[#names + 1] = name end
    for name in pairs(wiring) do if not shown[name] then names[#names + 1] = name end end
    for _, name in ipairs(names) do Windows.close(name) end
end

-- The object at `path` below a window, and one of its components.
function Windows.child(window, path) return window.transform:Find(path).gameObject end
function Windows.text(window, path) return Windows.child(window, path):GetComponent("Text") end

function Windows.onEvent(event, view)
    if event == "Start" then
        if unwanted[view.name] then
            unwanted[view.name] = nil
            Engine.Object.Destroy(view)
            return
        end
        shown[view.name] = view
        local wire = wiring[view.name]
        wiring[view.name] = nil
        if wire then wire(view) end
    elseif event == "createError" then
        Log.say("the window %s could not be made (the log says why)", tostring(view))
    end
end

return Windows
