-- The functions the framework calls.
function Main()
    print("scripts running")               -- information line in the engine log
end

function OnApplicationBackground()
    -- save what must survive; called twice when the phone sends the game to the background
end
