-- The lobby: the player and the score (counted up by a number animation), a pulsing reward icon
-- (the template's WidgetDoScale), the news, the puzzle, the shop's items, and the buttons: Bonus,
-- the sound switch, Update (once the server offers a newer release) and Leave. What it shows is
-- kept here, so that answers arriving before the window has started show when it starts.
local Log = require "demo.Log"
local Backdrop = require "demo.Backdrop"
local Sound = require "demo.Sound"
local Windows = require "demo.Windows"
local Puzzle = require "demo.Puzzle"
local release = require "demo.Release"
local whatsNew = require "demo.WhatsNew"

local Lobby = {}

local NAME = "LobbyWindow"
local COUNT_SECONDS = 0.4
local shown = {}  -- what the window shows: player, score, news, shop, update, status
local window, ui

local function find(path) return Windows.child(window, path) end
local function text(path) return Windows.text(window, path) end

local function showPlayer()
    local p = shown.player
    text("TopBar/Player").text = string.format("%s · Lv %d", p.name, p.level)
end

local function showNews()
    text("NewsPanel/Body").text = shown.news or "loading… 加载中"
end

local function showShop()
    for i = 1, 3 do
        local item = shown.shop[i]
        text("Shop/Item" .. i .. "/Name").text = item and string.format("%s  %d gold", item.name, item.price) or ""
        local icon = find("Shop/Item" .. i .. "/Icon"):GetComponent("Image")
        icon.sprite = item and item.sprite or nil
        icon.color = Color.New(1, 1, 1, (item and item.sprite) and 1 or 0)
    end
end

local function showUpdate()
    find("Update").active = shown.update ~= nil
end

local function showStatus()
    text("Status").text = string.format("release %s: %s · %s", release, whatsNew, shown.status)
end

-- Counts the score shown up (or down) to the player's score; one count at a time, the next one
-- from where the last one ended to the score of that moment.
local function countScore()
    local from, to = shown.counted, shown.score
    if shown.counting or from == to then return end
    shown.counting, shown.counted = true, to
    local label = text("TopBar/Score")
    Log.say("score: counting from %d to %d", from, to)
    ui:AddNumberAnimation(function(x) label.text = string.format("%d", math.floor(x + 0.5)) end, from, to, COUNT_SECONDS, function()
        shown.counting = false
        Log.screen("shows the score %s", label.text)
        if Lobby.isOpen() then countScore() end
    end)
end

-- A burst of particles on a part of the window, drawn over what the part holds (its last child).
local function burst(path, fields)
    local o = Engine.GameObject.NewWithTransform("Burst", "UiTransform")
    o.transform:SetParent(find(path).transform, false)
    fields.playing, fields.perSecond, fields.repeats, fields.span = false, 0, false, 0.05
    return o:AddComponent("CanvasEmitter", fields)
end

local function click(path, what, action)
    ui:AddButtonClick(find(path), function()
        Log.player("clicks %s (click sound at %.3f s)", what, Sound.clock())
        action()
    end)
end

local function wire(actions)
    local sparks = burst("Bonus", {bursts = {{count = 24}}, life = {0.15, 0.3}, speed = {150, 300}, size = {4, 9},
                                   shape = {kind = "box", size = {230, 80}, fromOutline = true},
                                   color = {1, 0.95, 0.5, 1}, blendMode = "additive",
                                   colorByLife = {{0, 1, 1, 1, 1}, {1, 1, 1, 1, 0}}})
    click("Bonus", "Bonus", function()
        sparks:Play()
        Backdrop.dropReward()
        actions.bonus()
    end)
    click("Update", "Update", actions.update)
    click("Leave", "Leave", actions.leave)
    local sound = find("Sound")
    sound:GetComponent("Toggle"):SetOnQuietly(Sound.isOn())
    ui:AddToggleValueChanged(sound, function(toggle)
        local on = toggle:GetComponent("Toggle").on
        Log.player("switches the sound %s (at %.3f s of sound)", on and "on" or "off", Sound.clock())
        Sound.set(on)
        if on then AudioManager.instance:PlayAudio("sound_click") end
        Log.screen("shows the sound switch %s; stored \"voice\" is %d", on and "on" or "off", Engine.StoredSettings.GetInt("voice", 0))
    end)
    local confetti = burst("PuzzlePanel", {bursts = {{count = 60}}, life = {0.4, 0.6}, speed = {200, 500},
                                           size = {8, 16}, angle = {0, 90}, spin = {-720, 720}, gravity = {0, -900},
                                           shape = {kind = "cone", radius = 200, angle = 80},
                                           color = {1, 0.3, 0.3, 1}, colorTo = {0.3, 0.5, 1, 1}})
    Puzzle.wire(window, ui, function(label, count, total)
        if count == total then
            confetti:Play()
            Log.screen("shows confetti over the solved puzzle")
        end
        actions.matched(label, count, total)
    end)
end

-- Opens the lobby for the player record `player`; actions: bonus(), update(), leave(),
-- matched(label, count, total).
function Lobby.open(player, actions)
    shown = {player = player, score = player.score, counted = player.score, shop = {}, status = "welcome 欢迎"}
    Windows.open(NAME, 0, function(w)
        window, ui = w, w:GetComponent("UILuaBehaviour")
        Backdrop.start()  -- the world the lobby's window lets show through
        text("TopBar/Release").text = "release " .. release
        text("TopBar/Score").text = string.format("%d", shown.counted)
        showPlayer()
        showNews()
        showShop()
        showUpdate()
        showStatus()
        wire(actions)
        Log.screen("shows the lobby: %s, level %d, score %d, release %s, a pulsing reward icon, the puzzle, "
                   .. "buttons Bonus, Sound, Leave", player.name, player.level, shown.counted, release)
        countScore()
    end)
end

function Lobby.isOpen() return Windows.get(NAME) ~= nil end

local function ifOpen(show) if Lobby.isOpen() then show() end end

function Lobby.setPlayer(player)
    shown.player = player
    ifOpen(showPlayer)
end

function Lobby.setScore(score)
    shown.score = score
    ifOpen(countScore)
end

function Lobby.setNews(news)
    shown.news = news
    ifOpen(showNews)
    Log.screen("shows the news: %s", (news:gsub("\n", " / ")))
end

-- items: {name, price, sprite (nil when its icon did not load)}
function Lobby.setShop(items)
    shown.shop = items
    ifOpen(showShop)
end

function Lobby.offerUpdate(offered)
    shown.update = offered
    ifOpen(showUpdate)
    Log.screen("shows the Update button: release %s is out", offered)
end

function Lobby.withdrawUpdate()
    shown.update = nil
    ifOpen(showUpdate)
end

function Lobby.status(line)
    shown.status = line
    ifOpen(showStatus)
    Log.screen("status line: %s", line)
end

function Lobby.close() Windows.close(NAME) end

return Lobby
