-- The toolkit's types from a script.
local shopBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
shopBundle:LoadAsset("ShopPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
gold, price = 120, 100
function SetSound(on) print("sound " .. tostring(on)) end
local win = Engine.GameObject.Find("Canvas/layer1/ShopPanel")
local title = win.transform:Find("Title"):GetComponent("Text")
title.text = "Shop"
title.color = Color.New(1, 0.8, 0, 1)
local buy = win.transform:Find("Buy"):GetComponent("Button")
buy:AddClickListener(function() print("buy") end)
buy.interactable = gold >= price
win.transform:Find("Sound"):GetComponent("Toggle"):AddChangeListener(function(on) SetSound(on) end)
buy:Click()
