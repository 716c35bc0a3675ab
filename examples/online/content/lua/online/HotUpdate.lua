-- The hot update, and the check that the scripts that run are all of one release.
--
-- When the scripts start, each script file (the script manifest Android/Android and every
-- script bundle it lists) is taken from the persistent folder when a copy is there and, with a
-- signing key given to the runner, when the signed list holds its digest; otherwise the built-in
-- copy is taken. File by file: an update cut off half way, or one bundle whose signature fails,
-- leaves scripts of two releases side by side. The recipe below avoids that:
--   1. ask the server for its version.txt; nothing to do unless it is newer than ours;
--   2. fetch the server's files.txt; take the files whose stamp differs from our files.txt;
--   3. download every one of them first, into memory, and check each one's MD5 against the
--      server's list (Util.md5file, on a staged copy); any failure ends here, nothing written;
--   4. only then write them with WriteFile, then files.txt, and version.txt last;
--   5. restart (Util.ReStart) so that the new scripts run.
-- An update cut off in step 4 leaves the old version.txt, so the next start finds the server's
-- release newer again and repeats the update before anything else. After every start the scripts
-- check that each script bundle is the release that version.txt names; one that is not failed its
-- signature check: the built-in release is put back, and the refused release is not fetched again.
local Http = require "online.Http"
local Version = require "online.Version"
local Log = require "online.Log"

local HotUpdate = {}

local assets = AssetManager.instance
local persistentDir = Engine.Application.persistentDir
local builtinDir = Engine.Application.streamingAssetsPath
local stagingDir = persistentDir .. "/update-staging/"
local REFUSED_KEY = "online.refusedRelease"     -- the release whose scripts were refused
local RESTORED_KEY = "online.restoredBuiltIn"    -- 1 while the built-in release was just put back

-- The release module of each script bundle.
local releaseModules = {lua = "Release", lua_online = "online.Release"}

-- files.txt: "path|stamp|..." lines, in order, and each path's stamp.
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

-- Steps 2 and 3: the files to write, in memory and checked; or nil and why.
local function download(config)
    local listText, why = Http.fetch(config.updateUrl .. "files.txt", config.requestSeconds)
    if not listText then return nil, "files.txt: " .. why end
    local theirs, ours = parseList(listText), parseList(assets.fileListStr)
    local wanted = {}
    for _, entry in ipairs(theirs) do
        if not insideFolder(entry.path) then return nil, "files.txt names a path outside the resource folder: " .. entry.path end
        local own = entry.path == "version.txt" or entry.path == "files.txt"
        if not own and ours.stamps[entry.path] ~= entry.stamp then wanted[#wanted + 1] = entry end
    end
    Log.say("update: %d of the %d listed files differ from this copy", #wanted, #theirs)
    local files = {list = listText}
    for _, entry in ipairs(wanted) do
        local bytes, failure = Http.fetch(config.updateUrl .. entry.path, config.requestSeconds)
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

-- Step 4: the files, then files.txt, then version.txt, each replaced whole by WriteFile.
local function install(files, versionText)
    for _, file in ipairs(files) do assets:WriteFile(persistentDir .. "/" .. file.path, file.bytes) end
    assets:WriteFile(persistentDir .. "/files.txt", files.list)
    assets:WriteFile(persistentDir .. "/version.txt", versionText)
end

-- True when the scripts of release `version` failed their signature check here before.
function HotUpdate.wasRefused(version)
    return Engine.StoredSettings.GetInt(REFUSED_KEY, 0) == Version.number(version)
end

-- Inside a coroutine: runs the update when the server has a newer release. True when the scripts
-- restart into it (the caller stops); false to play on with what is here.
function HotUpdate.run(config)
    local mine = Version.trim(assets.versionStr)
    local versionText, why = Http.fetch(config.updateUrl .. "version.txt", config.requestSeconds)
    if not versionText then
        Log.say("update check failed: %s; playing release %s", why, mine)
        return false
    end
    local theirs = Version.trim(versionText)
    if not Version.newer(theirs, mine) then
        Log.say("update check: release %s is current (the server offers %s)", mine, theirs)
        return false
    end
    if HotUpdate.wasRefused(theirs) then
        Log.say("update check: release %s was refused before (its scripts failed the signature check); playing %s", theirs, mine)
        return false
    end
    Log.say("update check: the server offers release %s, this copy has %s: updating", theirs, mine)
    -- A staged copy that cannot be written (a full disk) raises: that too ends the update here.
    local downloaded, files, failure = pcall(download, config)
    if not downloaded then files, failure = nil, tostring(files) end
    if not files then
        Log.say("update failed: %s; nothing was written, release %s plays on and the next start tries again", failure, mine)
        return false
    end
    local written, writeError = pcall(install, files, versionText)
    if not written then
        Log.say("update failed while writing: %s; version.txt still says %s, so the next start repeats the update", tostring(writeError), mine)
        return false
    end
    Log.say("update: wrote %d files, then files.txt, then version.txt (%s); restarting", #files, theirs)
    Util.ReStart()
    return true
end

-- Puts the built-in release back over the persistent copy: every file the built-in list names
-- whose persistent copy differs, then files.txt, then version.txt. Returns the built-in version.
local function restoreBuiltIn()
    local listText = assert(Http.fetch(builtinDir .. "/files.txt", 5))
    local versionText = assert(Http.fetch(builtinDir .. "/version.txt", 5))
    local paths = Singleton_AssetPath.GetInstance()
    local restored = 0
    for _, entry in ipairs(parseList(listText)) do
        local path = persistentDir .. "/" .. entry.path
        if paths:LocalFileExistEx(entry.path) and Util.md5file(path) ~= entry.stamp then
            assets:WriteFile(path, assert(Http.fetch(builtinDir .. "/" .. entry.path, 5)))
            restored = restored + 1
        end
    end
    assets:WriteFile(persistentDir .. "/files.txt", listText)
    assets:WriteFile(persistentDir .. "/version.txt", versionText)
    return Version.trim(versionText), restored
end

-- Inside a coroutine, after the update check: "ok" when every script bundle is the release that
-- version.txt names; "restart" when the built-in release was put back and the scripts restart;
-- "broken" when even the built-in scripts do not agree (a Release.lua was not bumped).
function HotUpdate.checkScripts()
    local expected = Version.trim(assets.versionStr)
    local found, mixed = {}, false
    for bundle, module in pairs(releaseModules) do
        local release = require(module)
        found[#found + 1] = bundle .. " " .. release
        mixed = mixed or release ~= expected
    end
    table.sort(found)
    if not mixed then
        Engine.StoredSettings.DeleteKey(RESTORED_KEY)
        Log.say("scripts: every script bundle is release %s", expected)
        return "ok"
    end
    Log.say("scripts: not all of release %s (%s): a script file failed its signature check or an update was cut short",
            expected, table.concat(found, ", "))
    if Engine.StoredSettings.GetInt(RESTORED_KEY, 0) == 1 then
        Log.say("scripts: the built-in release was put back and still disagrees: each script folder's Release.lua must name it")
        return "broken"
    end
    local builtin, restored = restoreBuiltIn()
    if Version.newer(expected, builtin) then Engine.StoredSettings.SetInt(REFUSED_KEY, Version.number(expected)) end
    Engine.StoredSettings.SetInt(RESTORED_KEY, 1)
    Engine.StoredSettings.Save()
    Log.say("scripts: put back the built-in release %s (%d files); restarting", builtin, restored)
    Util.ReStart()
    return "restart"
end

return HotUpdate
