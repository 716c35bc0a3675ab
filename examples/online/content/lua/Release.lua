-- The release this script bundle belongs to; every release bumps it in each script folder
-- (Release.lua here, online/Release.lua), so that the game can tell mixed script versions.
return "1.0.0"
