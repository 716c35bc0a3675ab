-- Textures made at run time: drawn by the script, and from downloaded bytes.
local checker = Engine.Texture.Create(8, 8, Color.New(1, 1, 1, 1))
for y = 0, 7 do
    for x = 0, 7 do
        if (x + y) % 2 == 1 then checker:SetPixel(x, y, Color.New(0, 0, 0, 1)) end
    end
end
Engine.GameObject.New("Checker"):AddComponent("WorldSprite").texture = checker
checker:WritePng(Engine.Application.persistentDir .. "/checker.png")
coroutine.start(function()
    local www = Engine.WebFetch.New("file://" .. Engine.Application.persistentDir .. "/checker.png")
    coroutine.www(www)
    local ok, avatar = pcall(Engine.Texture.Decode, www.bytes)   -- PNG or JPEG bytes
    if not ok then print("not a picture: " .. avatar) return end
    Engine.GameObject.New("Avatar"):AddComponent("WorldSprite").texture = avatar
    print("avatar " .. avatar.width .. "x" .. avatar.height)
end)
