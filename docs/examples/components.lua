-- Objects and components made from code, as a template would make them.
local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
local badge = Engine.GameObject.NewWithTransform("Badge", "UiTransform", {
    anchorMin = Vector2.New(0.5, 0.5), anchorMax = Vector2.New(0.5, 0.5), sizeDelta = Vector2.New(120, 40)})
badge.transform:SetParent(layer1, false)
badge:AddComponent("Image", {color = Color.New(0.2, 0.6, 1, 1)})
local label = badge:AddComponent("Text", {text = "NEW", fontSize = 24, alignment = "center"})
label.color = Color.New(1, 1, 1, 1)
local ok, err = pcall(badge.AddComponent, badge, "Text", {fontsize = 24})
print(err)                            -- AddComponent Text: unknown field "fontsize"
badge:RemoveComponent("Image")
assert(not ok)
print("example ok")
