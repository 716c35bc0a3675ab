-- What the game takes from its asset bundles. A load through AssetManager hands back a KaAsset
-- (a BatchAsset for several) that scripts cannot look into: it only tells that the load is done.
-- Scripts reach a bundle's contents through the framework's helpers that take bundle names
-- (sprites here; windows and sounds work alike), or open the bundle file themselves by its path.
local Log = require "online.Log"

local Content = {}

-- The file of bundle `name`: the persistent copy when there is one (a hot update put it there),
-- else the built-in one; the same choice that loads with path type 5 make.
function Content.bundlePath(name)
    if Singleton_AssetPath.GetInstance():LocalFileExist(name) then
        return Engine.Application.persistentDir .. "/data/" .. name
    end
    return Engine.Application.streamingAssetsPath .. "/data/" .. name
end

-- The "key=value" lines of a text asset, read from the bundle opened by its path.
function Content.readStrings(bundleName, assetName)
    local strings = {}
    local bundle = Engine.AssetBundle.Open(Content.bundlePath(bundleName))
    if not bundle then return strings end        -- the log says why
    local asset = bundle:LoadAsset(assetName)
    if asset then
        for key, value in asset.text:gmatch("([%w_]+)=([^\n]*)") do strings[key] = value end
    end
    bundle:Unload(false)                         -- the text is ours now
    return strings
end

-- Inside a coroutine: the sprite `spriteName` of bundle `bundleName`, loaded together with every
-- bundle it depends on; nil when it did not come within `seconds` (a failed load never calls back).
function Content.sprite(bundleName, spriteName, seconds)
    local sprite, done = nil, false
    AssetManager.instance:LoadAssetSpriteAsync(bundleName, spriteName, function(s) sprite, done = s, true end)
    local deadline = Engine.Time.realTime + seconds
    while not done and Engine.Time.realTime < deadline do coroutine.step() end
    return sprite
end

-- Inside a coroutine: shows what the shop bundle brings. Returns the texts.
function Content.show()
    local needs = AssetManager.instance:GetAllDependencies("shop")
    Log.say("bundle shop loads with %s", table.concat(needs, ", "))
    local banner = Content.sprite("shop", "banner", 5)
    if banner then
        Log.say("shop banner: %dx%d pixels", banner.width, banner.height)
    else
        Log.say("the shop banner did not load (the log says why)")
    end
    local texts = Content.readStrings("texts", "strings.txt")
    Log.say("texts: shop title '%s'", tostring(texts.shopTitle))
    return texts
end

return Content
