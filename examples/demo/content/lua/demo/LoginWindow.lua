-- The first window: the game's title, the account, and the Login button.
local Log = require "demo.Log"
local Sound = require "demo.Sound"
local Windows = require "demo.Windows"
local release = require "demo.Release"

local LoginWindow = {}

local NAME = "LoginWindow"
local status = "Press Login to play · 点击登录"
local busy = false

local function show()
    local window = Windows.get(NAME)
    if not window then return end
    Windows.text(window, "Card/Status").text = status
    Windows.child(window, "Card/Login"):GetComponent("Button").interactable = not busy
end

-- Opens the window; onLogin() runs when the player clicks Login.
function LoginWindow.open(account, onLogin)
    Windows.open(NAME, 0, function(window)
        Windows.text(window, "Card/Account").text = "Account: " .. account
        Windows.text(window, "Release").text = "release " .. release
        local ui = window:GetComponent("UILuaBehaviour")
        ui:AddButtonClick(Windows.child(window, "Card/Login"), function()
            Log.player("clicks Login (click sound at %.3f s)", Sound.clock())
            onLogin()
        end)
        show()
        Log.screen("shows the login window: Demo Game 演示游戏, account %s, release %s", account, release)
    end)
end

-- The line under the account, and whether the Login button waits for an answer.
function LoginWindow.status(text, waiting)
    status, busy = text, waiting and true or false
    show()
    Log.screen("login window says: %s", text)
end

function LoginWindow.close() Windows.close(NAME) end

return LoginWindow
