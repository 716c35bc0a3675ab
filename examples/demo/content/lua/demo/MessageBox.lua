-- A message over everything else (the canvas's top layer), with one button: used when the
-- connection to the server has gone, and its button reconnects.
local Log = require "demo.Log"
local Sound = require "demo.Sound"
local Windows = require "demo.Windows"

local MessageBox = {}

local NAME = "MessageBox"
local current  -- {title, message, onButton}

local function show()
    local window = Windows.get(NAME)
    if not window or not current then return end
    Windows.text(window, "Box/Title").text = current.title
    Windows.text(window, "Box/Message").text = current.message
end

-- Shows `title` and `message`; onButton() runs when the player clicks Reconnect.
function MessageBox.show(title, message, onButton)
    local opened = current ~= nil
    current = {title = title, message = message, onButton = onButton}
    Log.screen("shows a message: %s: %s", title, message)
    if opened then
        show()
        return
    end
    Windows.open(NAME, 2, function(window)
        window:GetComponent("UILuaBehaviour"):AddButtonClick(Windows.child(window, "Box/Reconnect"), function()
            Log.player("clicks Reconnect (click sound at %.3f s)", Sound.clock())
            if current then current.onButton() end
        end)
        show()
    end)
end

function MessageBox.say(message)
    if not current then return end
    current.message = message
    show()
    Log.screen("message says: %s", message)
end

function MessageBox.isShown() return current ~= nil end

function MessageBox.close()
    current = nil
    Windows.close(NAME)
end

return MessageBox
