-- Bundles opened by path, and a web fetch.
local b = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_shop")
for _, name in ipairs(b:AssetNames()) do print(name) end
local readme = b:LoadAsset("readme.txt")
local panel = b:LoadAsset("ShopPanel.template"):Spawn(Engine.GameObject.Find("Canvas"))
b:Unload(false)                       -- readme.text can still be read
print(readme.text, panel.name)

coroutine.start(function()
    local www = Engine.WebFetch.New("file://" .. Engine.Application.persistentDir .. "/version.txt")
    coroutine.www(www)                -- resumes on the first frame on which www.isDone
    if www.error ~= nil then print("fetch failed: " .. www.error) return end
    print(www.text, www.bytes.Length)
end)
