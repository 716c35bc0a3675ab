-- Waiting for the manifest.
coroutine.start(function()
    local am = AssetManager.instance
    am:Init()                          -- load the manifest again
    coroutine.www(am:WaitInit())       -- goes on once it has loaded, or failed to
    local ok, deps = pcall(am.GetAllDependencies, am, "ui_main")
    if not ok then print("no manifest: " .. deps) end
end)
