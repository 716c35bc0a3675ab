-- Shows one window of the UI toolkit for the desktop front end: gameclient --window, or a
-- screenshot without a display (see examples/desktop/README.md).
function Main()
    local layer1 = Engine.GameObject.Find('Canvas').transform:Find('layer1')
    local bundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/window')
    bundle:LoadAsset('Window.template'):Spawn(layer1)
    print('window shown')
end
