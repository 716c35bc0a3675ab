-- Util: a file's digest, and a restart.
if Engine.StoredSettings.GetInt("docs.restarted") == 1 then
    print("restarted")
    return
end
Engine.StoredSettings.SetInt("docs.restarted", 1)
local digest = Util.md5file(Engine.Application.streamingAssetsPath .. "/files.txt")  -- 32 lower-case hex digits
Util.ReStart()   -- throws the state away at the end of the frame and starts the scripts again
assert(#digest == 32 and digest:lower() == digest)
