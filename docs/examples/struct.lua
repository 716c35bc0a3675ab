-- The struct library.
local packed = struct.pack("<hI", 5, 70000)
local id, count, nextPos = struct.unpack("<hI", packed)
assert(id == 5 and count == 70000 and nextPos == 7)
