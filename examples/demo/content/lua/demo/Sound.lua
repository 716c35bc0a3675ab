-- The game's sound: background music, the buttons' click, and the sound switch kept in the stored
-- setting "voice" (0 or missing: on; 1: off), which AudioManager reads when it starts.
local Log = require "demo.Log"

local Sound = {}

local VOICE = "voice"

function Sound.isOn() return Engine.StoredSettings.GetInt(VOICE, 0) == 0 end

-- In Main: the audio manager is made now (in the frame it is made it plays no effects), the click
-- is loaded ahead so that the first click is heard in its own frame, and the music starts on the
-- next frame when sound is on (its name is kept while sound is off).
function Sound.start()
    local audio = AudioManager.instance
    coroutine.start(function()
        coroutine.www(audio:LoadAudioSource("sound_click"))
        Log.say("sound: the click is loaded")
    end)
    audio:PlayBackAudio("bgm_main")
    Log.say("sound: music bgm_main, sound %s (stored \"voice\" %d)", Sound.isOn() and "on" or "off",
            Engine.StoredSettings.GetInt(VOICE, 0))
end

function Sound.set(on)
    Engine.StoredSettings.SetInt(VOICE, on and 0 or 1)   -- for the next start
    Engine.StoredSettings.Save()
    AudioManager.instance.enableAudio = on                 -- and for now
end

-- Seconds of sound rendered before this frame. Sound is rendered at the end of every frame, as
-- long as the frame; pointer input is handled as the frame starts, so a click that the pointer
-- makes starts at this time in a recording of the sound (gameclient --audio-out).
function Sound.clock() return Engine.Time.unscaledTime - Engine.Time.unscaledDeltaTime end

return Sound
