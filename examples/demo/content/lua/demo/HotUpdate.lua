-- The hot update. The server announces a newer release after the login; when the player takes
-- it, the game
--   1. fetches the server's version.txt and files.txt (HttpUtil's sendGet);
--   2. downloads every file whose stamp (its MD5) differs from our files.txt, into memory, and
--      checks each one's MD5 on a staged copy; any failure ends the update with nothing written;
--   3. writes them with WriteFile (each replaced whole), then files.txt, and version.txt last:
--      from that write on the update counts;
-- and then restarts the scripts (Util.ReStart). With a signing key given to the runner
-- (--script-key) a downloaded script bundle runs only when the signed list holds its digest;
-- otherwise the built-in copy runs, which checkRelease notices after the restart.
local Http = require "demo.Http"
local Version = require "demo.Version"
local Log = require "demo.Log"
local release = require "demo.Release"

local HotUpdate = {}

local assets = AssetManager.instance
local persistentDir = Engine.Application.persistentDir
local stagingDir = persistentDir .. "/update-staging/"
local REFUSED_KEY = "demo.refusedRelease"   -- a release whose scripts failed the signature check here

-- files.txt: "path|stamp|size" lines, in order, and each path's stamp.
local function parseList(text)
    local list = {stamps = {}}
    for line in tostring(text or ""):gmatch("[^\n]+") do
        local path, stamp = line:match("^([^|]+)|([^|]+)")
        if path then
            list[#list + 1] = {path = path, stamp = stamp}
            list.stamps[path] = list.stamps[path] or stamp
        end
    end
    return list
end

-- A listed path must stay inside the resource folder: the server's list decides where we write.
local function insideFolder(path)
    if path:sub(1, 1) == "/" or path:find("\\", 1, true) or path:find("//", 1, true) then return false end
    for part in path:gmatch("[^/]+") do
        if part == ".." or part == "." then return false end
    end
    return true
end

local function refused() return Engine.StoredSettings.GetInt(REFUSED_KEY, 0) end

-- Whether release `offered` is worth downloading: newer than ours and not refused before.
function HotUpdate.wanted(offered)
    local mine = Version.trim(assets.versionStr)
    if not Version.newer(offered, mine) then return false, "this copy (" .. mine .. ") is current" end
    if refused() == Version.number(offered) then return false, "its scripts failed the signature check here before" end
    return true
end

-- Inside a coroutine: the files of the server's release, downloaded and checked, ready for
-- install; or nil and why. progress(text) hears each step.
function HotUpdate.download(config, progress)
    local seconds = config.requestSeconds
    local versionText, why = Http.get(config.updateUrl .. "version.txt", seconds)
    if not versionText then return nil, "version.txt: " .. why end
    local offered = Version.trim(versionText)
    local wanted, because = HotUpdate.wanted(offered)
    if not wanted then return nil, string.format("release %s is not taken: %s", offered, because) end
    local listText
    listText, why = Http.get(config.updateUrl .. "files.txt", seconds)
    if not listText then return nil, "files.txt: " .. why end
    local theirs, ours = parseList(listText), parseList(assets.fileListStr)
    local changed = {}
    for _, entry in ipairs(theirs) do
        if not insideFolder(entry.path) then return nil, "files.txt names a path outside the resource folder: " .. entry.path end
        local own = entry.path == "version.txt" or entry.path == "files.txt"
        if not own and ours.stamps[entry.path] ~= entry.stamp then changed[#changed + 1] = entry end
    end
    Log.say("update: %d of the %d files of release %s differ from this copy", #changed, #theirs, offered)
    local files = {list = listText, version = versionText, release = offered}
    for i, entry in ipairs(changed) do
        progress(string.format("Downloading %s (%d of %d) · 下载中", entry.path, i, #changed))
        local bytes, failure = Http.get(config.updateUrl .. entry.path, seconds)
        if not bytes then return nil, entry.path .. ": " .. failure end
        local staged = stagingDir .. entry.path
        assets:WriteFile(staged, bytes)
        local md5 = Util.md5file(staged)
        if md5 ~= entry.stamp then
            return nil, string.format("%s: its MD5 %s is not the %s that files.txt lists", entry.path, md5, entry.stamp)
        end
        files[#files + 1] = {path = entry.path, bytes = bytes}
        Log.say("update: downloaded %s (%d bytes, MD5 as listed)", entry.path, #bytes)
    end
    return files
end

-- The downloaded files, then files.txt, then version.txt, each replaced whole by WriteFile.
-- Raises the write's error; an update cut short here leaves the old version.txt, and is taken
-- again when the server offers it next.
function HotUpdate.install(files)
    for _, file in ipairs(files) do assets:WriteFile(persistentDir .. "/" .. file.path, file.bytes) end
    assets:WriteFile(persistentDir .. "/files.txt", files.list)
    assets:WriteFile(persistentDir .. "/version.txt", files.version)
    Log.say("update: wrote %d files, then files.txt, then version.txt (%s)", #files, files.release)
end

-- After a start: whether the scripts that run are the release that version.txt names. When they
-- are not, a downloaded script bundle failed its signature check and the runner took the built-in
-- one; that release is remembered and not offered again.
function HotUpdate.checkRelease()
    local expected = Version.trim(assets.versionStr)
    if release == expected then return true end
    Log.say("the scripts are release %s, version.txt says %s: the update's scripts failed their signature check, "
            .. "the built-in scripts run and release %s is not taken again", release, expected, expected)
    Engine.StoredSettings.SetInt(REFUSED_KEY, Version.number(expected))
    Engine.StoredSettings.Save()
    return false
end

return HotUpdate
