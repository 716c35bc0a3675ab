-- The tween module.
local shopBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
shopBundle:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
label = Engine.GameObject.Find("Canvas/layer1/ShopPanel/Title"):GetComponent("Text")
icon = Engine.GameObject.Find("Canvas/layer1/ShopPanel/GemItem")
local T = Tween.Tweens
local shown = 0
T.To(function() return shown end, function(v) shown = v; label.text = string.format("%d", v) end, 500, 1.5)
    :SetEase(Tween.Ease.OutCubic)
    :WhenCompleted(function() print("counted") end)

local pulse = T.Sequence()
    :Append(T.ScaleTo(icon.transform, 1.2, 0.2))
    :Append(T.ScaleTo(icon.transform, 1, 0.2))
    :AppendInterval(0.6)
pulse:SetLoops(-1)
pulse:Pause()   -- and pulse:Play() later
