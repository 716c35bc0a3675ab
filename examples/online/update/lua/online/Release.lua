-- The release this script bundle (lua_online) belongs to; see lua/Release.lua.
return "1.1.0"
