-- The back key (Escape on the desktop): the window on top takes it first; the docs' test presses
-- it twice.
UIManager.instance:CreateWindow("ui_shop", 1)

function uiFuncCall(event, view)
    if event == "Start" then
        view:GetComponent("UILuaBehaviour"):SetBackHandler(function(window)
            Engine.Object.Destroy(window)       -- taken: the windows below and the game hear nothing
        end)
    end
end

Engine.BackKey.SetHandler(function()
    print("back: ask whether to quit")          -- no window asked for it
end)
