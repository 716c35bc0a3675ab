-- The release of the game's scripts (script bundle lua_demo). Bumped with every release: after
-- a start the game compares it with version.txt, so scripts that failed their signature check
-- (the runner then uses the built-in copy) are noticed.
return "1.1.0"
