-- The hot update. The server announces a newer release after the login; when the player takes
-- it, the game
--   1. fetches the server's version.txt and files.txt (HttpUtil's sendGet);
--   2. stages the update in update-staging/: the server's files.txt first, then every file whose
--      stamp (its MD5) differs from our files.txt, each one's MD5 checked, and the server's
--      version.txt last, which marks the staged update whole; any failure ends the update with
--      nothing written outside update-staging/ (and update-staging/ removed);
--   3. installs the staged files with WriteFile (each replaced whole), then files.txt, and
--      version.txt last: from that write on the update counts; then removes update-staging/;
-- and then restarts the scripts (Util.ReStart). An update cut short (the game killed, the device
-- off) is finished at the next start from update-staging/ before anything else, since the files
-- written so far may be scripts of the new release beside the old version.txt. With a signing key
-- given to the runner (--script-key) a downloaded script bundle runs only when the signed list
-- holds its digest; otherwise the built-in copy runs, which checkRelease notices.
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

local function readFile(path)
    local file = io.open(path, "rb")
    if not file then return nil end
    local bytes = file:read("*a")
    file:close()
    return bytes
end

local function refused() return Engine.StoredSettings.GetInt(REFUSED_KEY, 0) end

-- The listed files that differ from our copy (never the two lists themselves), or nil and why.
local function changedFiles(theirs)
    local ours = parseList(assets.fileListStr)
    local changed = {}
    for _, entry in ipairs(theirs) do
        if not insideFolder(entry.path) then
            return nil, "files.txt names a path outside the resource folder: " .. entry.path
        end
        local own = entry.path == "version.txt" or entry.path == "files.txt"
        if not own and ours.stamps[entry.path] ~= entry.stamp then changed[#changed + 1] = entry end
    end
    return changed
end

-- ---- writing, one step at a time ----

-- Every write of an update counts as a step. The packed config's "stopUpdateAfter" (a number)
-- stops the update after that many steps, as a crash there would: for trying out (and testing)
-- what the next start does with an update cut short.
local Steps = {}
Steps.__index = Steps

local function newSteps(stopAfter) return setmetatable({done = 0, stopAfter = tonumber(stopAfter)}, Steps) end

function Steps:count(what)
    self.done = self.done + 1
    if self.stopAfter and self.done >= self.stopAfter then
        Log.say("update: stopped after step %d (%s), as stopUpdateAfter asks", self.done, what)
        while true do coroutine.step() end
    end
end

function Steps:write(path, bytes, what)
    assets:WriteFile(path, bytes)
    self:count(what)
end

-- update-staging/ and what it holds (its list names the staged files), gone. Returns false and
-- why when something stays.
local function removeStaging()
    local list = parseList(readFile(stagingDir .. "files.txt"))
    local folders = {}
    for _, entry in ipairs(list) do
        if insideFolder(entry.path) then
            os.remove(stagingDir .. entry.path)
            local folder = entry.path:match("^(.*)/[^/]+$")
            while folder do
                folders[folder] = true
                folder = folder:match("^(.*)/[^/]+$")
            end
        end
    end
    os.remove(stagingDir .. "version.txt")
    os.remove(stagingDir .. "files.txt")
    local deepestFirst = {}
    for folder in pairs(folders) do deepestFirst[#deepestFirst + 1] = folder end
    table.sort(deepestFirst, function(a, b) return #a > #b end)
    for _, folder in ipairs(deepestFirst) do os.remove(stagingDir .. folder) end
    local gone, why = os.remove(stagingDir)
    if gone or tostring(why):find("No such file", 1, true) then return true end
    return false, why
end

-- ---- the update ----

-- Whether release `offered` is worth downloading: newer than ours and not refused before.
function HotUpdate.wanted(offered)
    local mine = Version.trim(assets.versionStr)
    if not Version.newer(offered, mine) then return false, "this copy (" .. mine .. ") is current" end
    if refused() == Version.number(offered) then return false, "its scripts failed the signature check here before" end
    return true
end

-- Inside a coroutine: the server's release staged whole in update-staging/, ready for install;
-- or nil and why (update-staging/ then removed). progress(text) hears each step.
function HotUpdate.download(config, progress)
    local seconds = config.requestSeconds
    local steps = newSteps(config.stopUpdateAfter)
    local versionText, why = Http.get(config.updateUrl .. "version.txt", seconds)
    if not versionText then return nil, "version.txt: " .. why end
    local offered = Version.trim(versionText)
    local wanted, because = HotUpdate.wanted(offered)
    if not wanted then return nil, string.format("release %s is not taken: %s", offered, because) end
    local listText
    listText, why = Http.get(config.updateUrl .. "files.txt", seconds)
    if not listText then return nil, "files.txt: " .. why end
    local theirs = parseList(listText)
    local changed
    changed, why = changedFiles(theirs)
    if not changed then return nil, why end
    Log.say("update: %d of the %d files of release %s differ from this copy", #changed, #theirs, offered)
    removeStaging()  -- what an earlier download left
    -- The list first, so that a download cut short can be cleared away at the next start.
    steps:write(stagingDir .. "files.txt", listText, "update-staging/files.txt")
    local update = {release = offered, steps = steps}
    for i, entry in ipairs(changed) do
        progress(string.format("Downloading %s (%d of %d) · 下载中", entry.path, i, #changed))
        local bytes, failure = Http.get(config.updateUrl .. entry.path, seconds)
        if not bytes then
            removeStaging()
            return nil, entry.path .. ": " .. failure
        end
        local staged = stagingDir .. entry.path
        assets:WriteFile(staged, bytes)
        local md5 = Util.md5file(staged)
        if md5 ~= entry.stamp then
            removeStaging()
            return nil, string.format("%s: its MD5 %s is not the %s that files.txt lists", entry.path, md5, entry.stamp)
        end
        update[#update + 1] = entry.path
        Log.say("update: downloaded %s (%d bytes, MD5 as listed)", entry.path, #bytes)
        steps:count("update-staging/" .. entry.path)
    end
    -- Last: from here on the staged update is whole, and a start finishes it if need be.
    steps:write(stagingDir .. "version.txt", versionText, "update-staging/version.txt")
    return update
end

-- The staged files, then files.txt, then version.txt, each replaced whole by WriteFile; then
-- update-staging/ goes. Raises the write's error; an update cut short here leaves the old
-- version.txt and the staged update, and the next start finishes it.
function HotUpdate.install(update)
    local steps = update.steps or newSteps(nil)
    for _, path in ipairs(update) do
        local bytes = readFile(stagingDir .. path)
        if not bytes then error("the staged " .. path .. " is gone") end
        steps:write(persistentDir .. "/" .. path, bytes, path)
    end
    steps:write(persistentDir .. "/files.txt", readFile(stagingDir .. "files.txt"), "files.txt")
    steps:write(persistentDir .. "/version.txt", readFile(stagingDir .. "version.txt"), "version.txt")
    local removed, why = removeStaging()
    if not removed then Log.say("update: update-staging/ stays: %s", tostring(why)) end
    steps:count("update-staging/ removed")
    Log.say("update: wrote %d files, then files.txt, then version.txt (%s); removed update-staging/",
            #update, update.release)
end

-- At a start, before anything else: an update whose staging is whole but whose version.txt was
-- not written (or whose staging was not removed) is finished, and true returned when the scripts
-- restart to run it; a download cut short is cleared away.
function HotUpdate.finishCutShort()
    local stagedVersion = readFile(stagingDir .. "version.txt")
    if not stagedVersion then
        if readFile(stagingDir .. "files.txt") then
            removeStaging()
            Log.say("update: removed a download that was cut short (update-staging/)")
        end
        return false
    end
    local staged = Version.trim(stagedVersion)
    if staged == Version.trim(readFile(persistentDir .. "/version.txt")) then
        removeStaging()
        Log.say("update: release %s was installed; removed update-staging/", staged)
        return false
    end
    -- The staged files are those of the staged list that update-staging/ holds, each checked again.
    local theirs = parseList(readFile(stagingDir .. "files.txt"))
    local update = {release = staged}
    for _, entry in ipairs(theirs) do
        local bytes = insideFolder(entry.path) and readFile(stagingDir .. entry.path)
        if bytes then
            if Util.md5file(stagingDir .. entry.path) ~= entry.stamp then
                removeStaging()
                Log.say("update: the staged %s is not the one files.txt lists; removed update-staging/", entry.path)
                return false
            end
            update[#update + 1] = entry.path
        end
    end
    Log.say("update: finishing the update to release %s that was cut short (%d files staged)", staged, #update)
    HotUpdate.install(update)
    Log.say("restarting into release %s", staged)
    Util.ReStart()
    return true
end

-- After a start: whether the scripts that run are the release that version.txt names. Older
-- scripts mean that a downloaded script bundle failed its signature check and the runner took the
-- built-in one: that release is remembered and not offered again. Newer ones mean an update cut
-- short whose staging is gone: it is offered again.
function HotUpdate.checkRelease()
    local expected = Version.trim(assets.versionStr)
    if release == expected then return true end
    if Version.newer(release, expected) then
        Log.say("the scripts are release %s, version.txt says %s: an update was cut short; it is offered again",
                release, expected)
        return false
    end
    Log.say("the scripts are release %s, version.txt says %s: the update's scripts failed their signature check, "
            .. "the built-in scripts run and release %s is not taken again", release, expected, expected)
    Engine.StoredSettings.SetInt(REFUSED_KEY, Version.number(expected))
    Engine.StoredSettings.Save()
    return false
end

return HotUpdate
