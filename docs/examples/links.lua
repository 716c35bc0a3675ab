-- A door on a hinge that swings down at most 90 degrees, and a crate dragged towards the pointer.
require "Engine.Body"
require "Engine.HitBox"
local door = Engine.GameObject.New("Door")
door:AddComponent("Body")
door:AddComponent("HitBox", {size = {2, 0.2}, offset = {1, 0}})
local hinge = door:AddComponent("HingeLink", {limited = true, lowerAngle = -90, upperAngle = 0})
local crate = Engine.GameObject.New("Crate")
crate.transform.position = Vector3.New(-3, 0, 0)
crate:AddComponent("Body", {gravityFactor = 0})
crate:AddComponent("HitBox", {size = {0.5, 0.5}})
local drag = crate:AddComponent("TargetLink", {maxForce = 200})
drag.target = Vector2.New(-2, 1)                          -- world units; the pointer's, say
local frames = 0
UpdateBeat:Add(function()
    frames = frames + 1
    if frames == 150 then
        print(string.format("door at %.0f degrees, crate near %.1f, %.1f", hinge.angle,
            crate.transform.position.x, crate.transform.position.y))
    end
end)
