-- The framework's paths.
local paths = Singleton_AssetPath.GetInstance()      -- the framework's shared instance
print(paths.localPath)                               -- file://<persistent>/
print(paths:GetBasePath(1))                          -- <built-in>/data/
print(paths:getVersionAndFileListPath("version.txt"))
local mine = AssetPath.New()                         -- a separate instance with its own caches
assert(mine ~= paths)
