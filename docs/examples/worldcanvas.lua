-- Canvases in the world and in a camera's space.
local cam = Engine.GameObject.New("MainCamera"):AddComponent("Camera")
cam.transform.position = Vector3.New(0, 0, -10)
local board = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/world_board")
local sign = board:LoadAsset("Sign"):Spawn()             -- a canvas of renderMode "world", 2 × 1 units
sign.transform.position = Vector3.New(2, 1, 0)
local open = sign.transform:Find("Open"):GetComponent("Button")
open:AddClickListener(function() print("sign opened") end)
local hud = board:LoadAsset("Hud"):Spawn():GetComponent("Canvas")
hud.camera = cam                                         -- fills the camera's viewport, scaled with it
hud.sortingLayer = "Default"
print("sign " .. sign:GetComponent("Canvas").renderMode .. ", hud " .. hud.renderMode)
open:Click()
