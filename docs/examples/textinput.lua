-- Text fields, a slider and a scrolling list from a script.
local loginBundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/ui_login")
loginBundle:LoadAsset("LoginPanel"):Spawn(Engine.GameObject.Find("Canvas/layer1"))
local win = Engine.GameObject.Find("Canvas/layer1/LoginPanel")
local name = win.transform:Find("Name"):GetComponent("TextInput")
local password = win.transform:Find("Password"):GetComponent("TextInput")
-- no spaces in a name: the validator returns 0 for a character it refuses
name.validator = Engine.UI.TextInput.InputValidator(function(text, index, char)
    if char == string.byte(" ") then return 0 end
    return char
end)
name:AddEndEditListener(function(text) print("name " .. text) end)
password:AddChangeListener(function(text) print("password of " .. #text) end)
local volume = win.transform:Find("Volume"):GetComponent("Slider")
volume:SetRange(0, 10)
volume.integerOnly = true
volume:AddChangeListener(function(v) print("volume " .. v) end)
local servers = win.transform:Find("Servers"):GetComponent("ScrollView")
servers:AddScrollListener(function(at) print(string.format("list at %.2f", at.y)) end)
-- layouts run at the frame's end; a script that reads their result at once asks for it
servers.content:GetComponent("LineLayout").spacing = 10
Engine.UI.LayoutPass.Rebuild(servers.content)
print("list of " .. servers.content.size.y)
name.text = "Ann"
name:BeginEdit()
name:EndEdit()
password.text = "secret"
volume.value = 7
servers.scrollPosition = Vector2.New(0, 0)
