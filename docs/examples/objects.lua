-- Bound classes as scripts meet them.
local go = Engine.GameObject.Find("Canvas")      -- static function: `.`
go.active = false                                -- property (read and write)
go.name = "Root"                                 -- property (read and write)
print(go.transform.childCount, tostring(go))     -- "Root (GameObject)"
local buf = ByteBuffer.New()                     -- plain classes are made with New
assert(go.name == "Root" and go.active == false)
