-- Particle effects: coins bursting on a win and smoke in the world, sparks on a canvas's button.
local cam = Engine.GameObject.New("MainCamera"):AddComponent("Camera")
cam.transform.position = Vector3.New(0, 0, -10)
local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art_world")
local fx = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/effects")
local win = Engine.GameObject.New("Win")
local coins = win:AddComponent("Emitter", {
    effect = fx:LoadAsset("coins"),    -- the fields of effects/coins.effect ...
    seed = 7,                          -- ... and the component's own, which win
})
coins.sprite = art:LoadAsset("tile")
coins.sortingLayer = "Default"
coins:AddStoppedListener(function() print("coins landed, " .. coins.count .. " left") end)
local smoke = Engine.GameObject.New("Chimney"):AddComponent("Emitter", {
    perSecond = 20, life = {1, 2}, speed = {0.2, 0.5}, size = {0.2, 0.4},
    shape = {kind = "cone", radius = 0.1, angle = 25},
    sizeByLife = {keys = {{0, 0.5}, {1, 2}}},             -- grows as it rises
    colorByLife = {{0, 1, 1, 1, 0.6}, {1, 1, 1, 1, 0}},   -- and fades out
    space = "world",                                      -- left behind when the chimney moves
})
smoke.transform.position = Vector3.New(2, -1, 0)

-- On a canvas: drawn between the button's image and its label, in the canvas's order.
local hud = Engine.GameObject.NewWithTransform("Hud", "UiTransform")
hud:AddComponent("Canvas")
local button = Engine.GameObject.NewWithTransform("Play", "UiTransform")
button.transform:SetParent(hud.transform, false)
button:AddComponent("Image")
local sparks = Engine.GameObject.NewWithTransform("Sparks", "UiTransform")
sparks.transform:SetParent(button.transform, false)
local glitter = sparks:AddComponent("CanvasEmitter", {
    playing = false, perSecond = 0, repeats = false, span = 0.1, bursts = {{count = 30}},
    speed = {40, 120}, life = 0.5, size = {4, 8},          -- canvas units
    color = {1, 0.9, 0.3, 1}, blendMode = "additive",
})
button:AddComponent("Button"):AddClickListener(function() glitter:Play() end)

coroutine.start(function()
    glitter:Play()
    coroutine.step()
    print("sparks " .. glitter.count .. ", coins " .. coins.count .. ", smoke " .. tostring(smoke.playing))
end)
