-- Sprite renderers: a hero, a tiled floor and a glow, sorted by named layers.
local cam = Engine.GameObject.New("MainCamera"):AddComponent("Camera")
cam.transform.position = Vector3.New(0, 0, -10)
local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art_world")
Engine.SortingLayers.Set({"Ground", "Default", "Effects"})
local hero = Engine.GameObject.New("Hero"):AddComponent("WorldSprite")
hero.sprite = art:LoadAsset("hero")       -- 100 sprite pixels to a world unit; stands on its pivot
hero.flipX = true                         -- facing left
hero.orderInLayer = 10
local floor = Engine.GameObject.New("Floor"):AddComponent("WorldSprite")
floor.sprite = art:LoadAsset("tile")
floor.drawKind = "tiled"                  -- copies of the tile at its own size
floor.size = Vector2.New(8, 0.5)          -- world units
floor.sortingLayer = "Ground"             -- under every layer above it, whatever their orders
local glow = Engine.GameObject.New("Glow"):AddComponent("WorldSprite")
glow.sprite = art:LoadAsset("tile")
glow.blendMode = "additive"
glow.color = Color.New(1, 0.8, 0.2, 0.5)
glow.sortingLayer = "Effects"
hero.gameObject:AddComponent("PointerListener"):AddClickListener(function(e)
    print(string.format("hero clicked at %.2f, %.2f", e.worldPosition.x, e.worldPosition.y))
end)
print("hero " .. hero.sortingLayer .. " " .. hero.orderInLayer .. ", floor " .. floor.sortingLayer)
