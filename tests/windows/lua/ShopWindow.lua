-- A shop window: opened from Main on layer 1 (the canvas's layer2), wired up when it starts.
local Shop = {gold = 0}

function Main()
    local _ = AudioManager.instance    -- made now: in the frame it is made it plays no effects
    UIManager.instance:CreateWindow("ShopPanel", 1)
end

-- Every window's events come here; "Start" brings the window itself, the others its name.
function uiFuncCall(event, view)
    if event == "Start" and view.name == "ShopPanel" then
        Shop.wire(view)
    elseif event == "OnDestroy" and view == "ShopPanel" then
        print("shop: closed")
    elseif event == "createError" then
        print("shop: window " .. view .. " could not be made")
    end
end

function Shop.wire(panel)
    local ui = panel:GetComponent("UILuaBehaviour")
    local function find(path) return panel.transform:Find(path).gameObject end
    local title = find("Title"):GetComponent("Text")
    ui:AddButtonClick(find("Buy"), function(button)        -- "sound_click" and the press animation first
        local from = Shop.gold
        Shop.gold = Shop.gold + 100
        ui:AddNumberAnimation(function(x) title.text = math.floor(x) .. " gold" end, from, Shop.gold, 0.5,
                              function() print("shop: gold " .. Shop.gold) end)
    end)
    ui:AddButtonClickByNotPlaySound(find("Sell"), function()
        Engine.Object.Destroy(panel)                        -- "OnClose", then "OnDestroy"
    end)
    ui:AddToggleValueChanged(find("Music"), function(toggle)
        local on = toggle:GetComponent("Toggle").on         -- the new value is read, not passed
        print("shop: " .. toggle.name .. (on and " on" or " off"))
    end)
    ui:AddEndDrag(find("Gem"), function(at)
        print(string.format("shop: gem dropped at %d, %d", at.x, at.y))
    end)
end
