-- Opens the shop window of the demo.
ShopView = {}

function ShopView.open()
    UIManager.instance:CreateWindow("ShopPanel", 1)
end

return ShopView
