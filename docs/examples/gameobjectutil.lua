-- GameObjectUtil's tween helpers.
local shopBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
shopBundle:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
win = Engine.GameObject.Find("Canvas/layer1/ShopPanel")
local G = GameObjectUtil
local item = G.GetChild(win, "List/Item1")
local seq = G.CreateMotion()
G.AppendDOAnchorPosY(seq, item.transform, 40, 0.3)
G.AppendColor(seq, item.transform:Find("Name"):GetComponent("Text"), 1, 1, 1, 0, 0.3)
G.AppendCallback(seq, function() G.Destroy(item) end)
coroutine.start(function()
    coroutine.wait(1)
    print(IsNull(item) and "item gone" or "item left")
end)
