-- "major.minor.patch" texts, as in version.txt.
local Version = {}

-- The text without white space around it ("1.1.0\n" -> "1.1.0").
function Version.trim(text)
    return (tostring(text or ""):gsub("^%s+", ""):gsub("%s+$", ""))
end

-- {major, minor, patch}, or nil for a text that is no version.
function Version.parse(text)
    local major, minor, patch = Version.trim(text):match("^(%d+)%.(%d+)%.(%d+)")
    if not major then return nil end
    return {tonumber(major), tonumber(minor), tonumber(patch)}
end

-- True when version text a is newer than b; false when either is no version.
function Version.newer(a, b)
    local va, vb = Version.parse(a), Version.parse(b)
    if not va or not vb then return false end
    for i = 1, 3 do
        if va[i] ~= vb[i] then return va[i] > vb[i] end
    end
    return false
end

-- One number per version (1.1.0 -> 1001000), for a stored setting.
function Version.number(text)
    local v = Version.parse(text)
    return v and (v[1] * 1000000 + v[2] * 1000 + v[3]) or 0
end

return Version
