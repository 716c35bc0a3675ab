-- The smallest game: log, use a module from a folder, then quit.
local greeting = require "greeting.Words"

function Main()
    print("hello from Main.lua: " .. greeting.text())
    Engine.Application.Quit()
end
