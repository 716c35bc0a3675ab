-- A coin that plays a clip of frames, a curve and an event; a hero whose state graph follows
-- what the script sets.
local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art_world")
local motion = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/motion")
local coin = Engine.GameObject.New("Coin")
coin:AddComponent("WorldSprite")
local player = coin:AddComponent("ClipPlayer")
player:AddClip(motion:LoadAsset("coin"))        -- held as "coin"
local sounds = {}
function sounds:Clink(metal) print("clink of " .. metal) end
player.script = sounds                           -- events call sounds:Clink("gold")
player:AddLoopListener(function(name) print(name .. " turned once") end)
player:Play("coin")
player:GetClip("coin").speed = 2                 -- twice as fast; the player's own speed is 1

local hero = Engine.GameObject.New("Hero")
local states = hero:AddComponent("StatePlayer", {graph = {bundle = "motion", asset = "hero.states"}})
states:AddEnterListener(function(name) print("hero " .. name) end)
coroutine.start(function()
    coroutine.step(5)
    states:SetNumber("speed", 2)                 -- idle -> walk, over 0.2 s
    coroutine.step(20)
    states:Signal("jump")                        -- from any state; the signal is used up
    coroutine.step(60)
    print(string.format("%s at %.2f of its clip", states.state, states.stateProgress))
end)
