-- A drag widget's end-of-drag handler.
local shopBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
shopBundle:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
win = Engine.GameObject.Find("Canvas/layer1/ShopPanel")
local gem = win.transform:Find("GemItem"):GetComponent("WidgetForDrag")
gem.EndDragDelegate = WidgetForDrag.Vector2Delegate(function(at) print("released at", at.x, at.y) end)
print("matching " .. gem.matching)
