-- The world behind the lobby: a sky, two rows of hills and clouds that a kite flies over, and a
-- camera that follows the kite, so the backdrop scrolls. Sprites of the atlas on world objects,
-- sorted by named layers; the windows are screen canvases over it. The objects outlive a restart
-- of the scripts: a new state finds them and flies the kite on. The kite's tail sways by a state
-- graph of the bundle motion_demo (flipbooks of the atlas's kite frames), which whips it about
-- while the wind the script makes is strong. The Bonus drops a reward into it that falls onto the
-- near hills and bounces (a body and a circle on the physics world).
local Log = require "demo.Log"

local Backdrop = {}

local SPEED = 0.6        -- world units a second
local LAP = 128          -- the kite comes round every LAP units: the hills' tiles and the clouds repeat by it
local HILL_TILE = 1.28   -- the hills sprite's width in world units (128 pixels)
local PICTURES = {"sky", "hills", "cloud", "kite"}
local started = false
local world, kite, camera, kiteStates
local pictures = {}

local function sprite(parent, name, asset, layer, order, x, y, z)
    local o = Engine.GameObject.New(name)
    o.transform:SetParent(parent.transform, false)
    o.transform.localPosition = Vector3.New(x, y, z or 0)
    local r = o:AddComponent("WorldSprite")
    r.sprite = pictures[asset]
    r.sortingLayer = layer
    r.orderInLayer = order or 0
    r.pointerTarget = false
    return r
end

local function build()
    Engine.SortingLayers.Set({"Sky", "Default", "Front"})
    world = Engine.GameObject.New("Backdrop")
    local sky = sprite(world, "Sky", "sky", "Sky", 0, LAP / 2, 0)
    -- 16 × 64 pixels stretched over the lap, 10 units high.
    sky.transform.localScale = Vector3.New((LAP + 20) / 0.16, 10 / 0.64, 1)
    for row, y in ipairs({-1.2, -2.1}) do
        local hills = sprite(world, "Hills" .. row, "hills", "Default", row, LAP / 2, y, row == 1 and 5 or 0)
        hills.drawKind = "tiled"
        hills.size = Vector2.New(math.floor((LAP + 20) / HILL_TILE) * HILL_TILE, 0.64)
        if row == 1 then hills.color = Color.New(0.6, 0.7, 0.8, 1) end   -- the far row, hazy
    end
    -- Clouds up under the top bar (which lets the world show through) and down by the status line.
    for i = 0, LAP / 4 - 1 do
        sprite(world, "Cloud" .. i, "cloud", "Sky", 1, i * 4 + (i % 3) * 0.9, i % 2 == 0 and 2.3 or -2.5)
    end
    kite = sprite(world, "Kite", "kite", "Front", 0, 0, 2.1)
    -- The graph's clips name the kite by its path below the world.
    local motion = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/motion_demo")
    kiteStates = world:AddComponent("StatePlayer", {graph = motion:LoadAsset("kite.states")})
    kiteStates:AddEnterListener(function(state) Log.say("the kite flies %s", state) end)
    local cam = Engine.GameObject.New("BackdropCamera")
    cam.transform:SetParent(world.transform, false)
    cam.transform.localPosition = Vector3.New(0, 0, -10)
    camera = cam:AddComponent("Camera")
    camera.viewHeight = 5.4
    camera.backgroundColor = Color.New(0.05, 0.07, 0.15, 1)
end

local function fly(dt)
    local at = kite.transform.localPosition
    local x = at.x + SPEED * dt
    local view = camera.transform.localPosition
    if x > LAP then x, view.x = x - LAP, view.x - LAP end
    kite.transform.localPosition = Vector3.New(x, 2.1 + 0.25 * math.sin(Engine.Time.time * 1.7), at.z)
    kiteStates:SetNumber("wind", 0.5 + 0.5 * math.sin(Engine.Time.time * 0.9))
    -- The camera eases after the kite, keeping it a little left of the middle.
    local target = x + 1.5
    camera.transform.localPosition = Vector3.New(view.x + (target - view.x) * math.min(1, dt * 2), view.y, view.z)
end

local function begin()
    UpdateBeat:Add(function(dt) fly(dt) end)
    Log.screen("shows the world behind the windows: a kite over the hills, the camera following it")
end

-- The ground the rewards land on: the top of the near hills, a fixed part of the world.
local function ground()
    if world.transform:Find("Ground") then return end
    local o = Engine.GameObject.New("Ground")
    o.transform:SetParent(world.transform, false)
    o.transform.localPosition = Vector3.New(LAP / 2, -1.45, 0)
    o:AddComponent("HitBox", {size = {LAP + 20, 0.2}})
end

local function drop(picture)
    require "Engine.Body"
    require "Engine.HitCircle"
    require "Engine.HitBox"
    ground()
    pictures.reward = picture
    local view = camera.transform.localPosition
    local reward = sprite(world, "Reward", "reward", "Front", 1, view.x, 2.2).gameObject
    reward:AddComponent("Body", {kind = "dynamic"})
    reward:AddComponent("HitCircle", {radius = 0.24, restitution = 0.6, density = 1})
    local landed = false
    reward:AddComponent("ContactWatcher"):AddListener("touchBegin", function()
        if landed then return end
        landed = true
        Log.screen("shows the reward falling onto the hills and bouncing")
    end)
end

-- Drops a reward from the top of the view (the picture may still be loading after a restart).
function Backdrop.dropReward()
    if not world then return end
    AssetManager.instance:LoadAssetSpriteAsync("atlas_demo", "reward", drop)
end

function Backdrop.start()
    if started then return end
    started = true
    world = Engine.GameObject.Find("Backdrop")
    if world then
        kite = world.transform:Find("Kite"):GetComponent("WorldSprite")
        camera = world.transform:Find("BackdropCamera"):GetComponent("Camera")
        kiteStates = world:GetComponent("StatePlayer")
        begin()
        return
    end
    -- The atlas's pictures, then the world: the windows' atlas is loaded by then, so this is quick.
    local waiting = #PICTURES
    for _, name in ipairs(PICTURES) do
        AssetManager.instance:LoadAssetSpriteAsync("atlas_demo", name, function(picture)
            pictures[name] = picture
            waiting = waiting - 1
            if waiting == 0 then
                build()
                begin()
            end
        end)
    end
end

return Backdrop
