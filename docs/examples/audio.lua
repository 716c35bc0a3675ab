-- The audio manager.
function Main()
    local am = AudioManager.instance
    am:PlayBackAudio("bgm_main")              -- starts on the next frame, if audio is on
    coroutine.start(function()
        coroutine.www(am:LoadAudioSource("sound_click"))
        am:PlayAudio("sound_click")           -- cached: heard in this frame
    end)
end

function SetSound(on)
    Engine.StoredSettings.SetInt("voice", on and 0 or 1)   -- for the next start
    AudioManager.instance.enableAudio = on                 -- and for now
end
local main = Main
function Main()
    main()
    print("example ok")
end
