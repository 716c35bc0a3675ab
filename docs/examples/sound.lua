-- A sound source from a sound bundle.
local click = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/sound_click")
local source = click:LoadAsset("sound_click"):Spawn():GetComponent("SoundSource")
source.volume = 0.5
source:Play()
source:PlayOnce(click:LoadAsset("click"), 0.5)   -- a second click over the first, at half volume
assert(source.playing)
