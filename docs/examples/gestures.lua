-- Gestures on the shop panel and anywhere on the screen; the docs' test presses the panel long,
-- pans it and pinches over it.
local shopBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
shopBundle:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
local offset, zoom, zoomAtStart = Vector2.New(0, 0), 1, 1
local panel = Engine.GameObject.Find("Canvas/layer1/ShopPanel")
local G = Engine.Gestures
G.AddListener(panel, "longpress", function(g) print("long press on " .. g.object.name) end)
G.AddListener(panel, "pan", function(g)
    offset = offset + g.delta                     -- g.translation: the whole way since it began
    if g.phase == "ended" then print("panned by " .. math.floor(g.translation.x)) end
end)
G.AddListener("pinch", function(g)
    if g.phase == "began" then zoomAtStart = zoom end
    zoom = zoomAtStart * g.scale
    if g.phase == "ended" then print(string.format("zoom %.1f", zoom)) end
end)
G.AddListener("doubletap", function() zoom = 1 end)
