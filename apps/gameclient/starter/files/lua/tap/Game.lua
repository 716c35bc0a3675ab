-- Tap the star: a window with the score and a button, a star in the world that floats up and
-- down (a tween), and a sound on every tap that also makes the star jump.
local Game = {score = 0}

local star -- the star's object, once its sprite has loaded

-- The world: a camera looking at it, and the star from the atlas bundle art_main.
local function makeWorld()
    local camera = Engine.GameObject.New("MainCamera"):AddComponent("Camera")
    camera.transform.position = Vector3.New(0, 0, -10)
    camera.backgroundColor = Color.New(0.08, 0.1, 0.22, 1)
    AssetManager.instance:LoadAssetSpriteAsync("art_main", "star", function(sprite)
        local renderer = Engine.GameObject.New("Star"):AddComponent("WorldSprite")
        renderer.sprite = sprite
        star = renderer.gameObject
        star.transform.position = Vector3.New(0, 0.5, 0)
        -- Up and down for ever: one second each way.
        Tween.Tweens.MoveTo(star.transform, Vector3.New(0, 1.5, 0), 1)
            :SetEase(Tween.Ease.InOutSine)
            :SetLoops(-1, Tween.LoopType.Yoyo)
    end)
end

function Game.start()
    Game.score = 0
    makeWorld()
    UIManager.instance:CreateWindow("MainWindow", 0)
    -- Loaded now, the tap sound plays on the first tap; else it would wait for its load.
    coroutine.start(function() coroutine.www(AudioManager.instance:LoadAudioSource("sound_tap")) end)
end

function Game.tap(window)
    Game.score = Game.score + 1
    window.transform:Find("Score"):GetComponent("Text").text = "Score: " .. Game.score
    if star then
        local jump = Tween.Tweens.Sequence()
            :Append(Tween.Tweens.ScaleTo(star.transform, 1.4, 0.08))
            :Append(Tween.Tweens.ScaleTo(star.transform, 1, 0.12))
        jump:SetTarget(star)
    end
end

-- A window starts on its first frame: its widgets are wired then. The button plays the click
-- sound (the bundle sound_tap) before it calls the function.
function Game.onWindowEvent(event, view)
    if event == "Start" and view.name == "MainWindow" then
        local behaviour = view:GetComponent("UILuaBehaviour")
        local button = view.transform:Find("Tap").gameObject
        behaviour:AddButtonClick(button, function() Game.tap(view) end, "sound_tap", true)
    elseif event == "createError" then
        print("the window " .. tostring(view) .. " could not be made: the log says why")
    end
end

return Game
