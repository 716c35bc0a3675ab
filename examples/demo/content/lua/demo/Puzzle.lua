-- The lobby's puzzle: three pieces to drag onto the slots of the same name. Each piece and each
-- slot carries a WidgetForDrag with a matching text ("sun", "moon", "star"); a piece dropped on
-- the slot of its text is a match: the framework logs "信息匹配成功" and the slot takes the
-- piece's sprite (another slot logs "信息匹配失败" and stays as it is). The script hears of a
-- drop through the piece's end-of-drag function only, so it looks at the slots to learn what the
-- drop did.
local Log = require "demo.Log"
local Windows = require "demo.Windows"

local Puzzle = {}

local PIECES = {
    {piece = "PieceSun", slot = "SlotSun", label = "Sun 太阳"},
    {piece = "PieceMoon", slot = "SlotMoon", label = "Moon 月亮"},
    {piece = "PieceStar", slot = "SlotStar", label = "Star 星星"},
}
local ROOT = "PuzzlePanel/"

local function spriteName(go)
    local sprite = go:GetComponent("Image").sprite
    return sprite and sprite.name or "none"
end

-- Whether the screen position `at` (pixels from the lower left) lies on the object.
local function under(go, at)
    local corners = go.transform:GetWorldCorners()
    local low, high = corners[1], corners[3]
    return at.x >= low.x and at.x <= high.x and at.y >= low.y and at.y <= high.y
end

-- Wires the pieces of the lobby window; matched(label, count, total) runs for each match.
function Puzzle.wire(window, ui, matched)
    local done = 0
    for _, p in ipairs(PIECES) do
        local piece = Windows.child(window, ROOT .. p.piece)
        local slot = Windows.child(window, ROOT .. p.slot)
        ui:AddEndDrag(piece, function(at)
            local target = "empty space"
            for _, other in ipairs(PIECES) do
                if under(Windows.child(window, ROOT .. other.slot), at) then target = "the " .. other.label .. " slot" end
            end
            Log.player("drops %s on %s", p.label, target)
            if spriteName(slot) ~= spriteName(piece) then
                Log.screen("shows %s back in its place: no match", p.label)
                return
            end
            done = done + 1
            piece.active = false                              -- it lies in its slot now
            slot:GetComponent("WidgetForDrag").matching = nil  -- and nothing else fits there
            Log.screen("shows %s in its slot (sprite %s): %d of %d matched", p.label, spriteName(slot), done, #PIECES)
            matched(p.label, done, #PIECES)
        end)
    end
end

return Puzzle
