-- The demo game's entry: the framework runs this file, then calls Main.
require "net.proto.Login"
require "ui.ShopView"

function Main()
    print("demo: Main")
    UIManager.instance:CreateWindow("MainPanel", 0)
end

function uiFuncCall(event, view)
    if event == "Start" then
        print("demo: window started")
    elseif event == "createError" then
        print("demo: window failed: " .. tostring(view))
    end
end
