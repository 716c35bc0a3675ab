-- A render target: a camera that draws a character preview into a texture a window shows.
local shop = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
local win = shop:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art_world")
local model = Engine.GameObject.New("Model")
model.transform.position = Vector3.New(50, -0.3, 0)
model:AddComponent("WorldSprite").sprite = art:LoadAsset("hero")
local target = Engine.Texture.CreateRenderTarget(128, 128)
local preview = Engine.GameObject.New("PreviewCamera")
preview.transform.position = Vector3.New(50, 0, -10)    -- where the model stands, far from the game
local cam = preview:AddComponent("Camera")
cam.viewHeight = 1
cam.targetTexture = target                               -- draws into the texture, not the screen
win:GetComponent("Image").texture = target               -- or a sprite renderer's texture
coroutine.start(function()
    coroutine.step()
    target:ReadBack()                                    -- what the camera shows now
    target:WritePng(Engine.Application.persistentDir .. "/preview.png")
    local middle = target:GetPixel(64, 100)
    print(string.format("preview drawn: %.2f %.2f %.2f", middle.r, middle.g, middle.b))
end)
