-- The starter game. The framework runs this file once the game has started and calls Main; the
-- global uiFuncCall hears the life of every window that UIManager.CreateWindow makes.
local Game = require "tap.Game"

function Main() Game.start() end

function uiFuncCall(event, view) Game.onWindowEvent(event, view) end
