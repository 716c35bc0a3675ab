-- The starter's tests, run by `gameclient test .` in the game's folder (docs/testing-games.md).
local Game = require "tap.Game"

local TAP = "Canvas/layer1/MainWindow/Tap"
local SCORE = "Canvas/layer1/MainWindow/Score"

test("the window shows a score of 0", function(t)
    t:waitForText(SCORE, "Score: 0")
    t:expectText("Canvas/layer1/MainWindow/Title", "Tap the star")
end)

test("a tap scores, clicks and makes the star jump", function(t)
    t:waitForText(SCORE, "Score: 0")
    local star = t:waitFor("Star")
    local before = t:frame()
    t:click(TAP)
    t:expectText(SCORE, "Score: 1")
    t:expectEqual(Game.score, 1, "the score")
    t:expectSound(before, t:frame(), 0.01)
    t:step(3)
    t:expectTrue(star.transform.localScale.x > 1.1, "the star jumps")
end)
