-- What lies where: a ray along the ground, a tap's point, the layers that touch.
require "Engine.HitBox"
for i, layer in ipairs({0, 9, 0}) do
    local crate = Engine.GameObject.New("Crate" .. i)
    crate.transform.position = Vector3.New(i * 2, 0, 0)
    crate.layer = layer
    crate:AddComponent("HitBox", {size = {1, 1}})
end
local Q = Engine.PhysicsQueries
local hit = Q.CastRay(Vector2.New(0, 0), Vector2.New(1, 0), 20)           -- the nearest, or nil
print(string.format("ray met %s at %.1f (%.2f of the way)", hit.object.name, hit.point.x, hit.fraction))
local past = Q.CastRay(Vector2.New(2.6, 0), Vector2.New(1, 0), 20, -1 - 2 ^ 9)  -- every layer but 9
print("past the first: " .. past.object.name)
print(#Q.CastRayAll(Vector2.New(0, 0), Vector2.New(1, 0), 20) .. " on the line")
print(#Q.AtPoint(Vector2.New(2.2, 0.4)) .. " under the tap")
Engine.BodyWorld.SetLayersTouch(9, 10, false)          -- layer 9 passes through layer 10
print("9 and 10 touch: " .. tostring(Engine.BodyWorld.LayersTouch(10, 9)))
