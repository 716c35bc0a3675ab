-- A ball that falls on a floor and bounces, and a coin that is picked up as the ball passes.
local Body = require "Engine.Body"               -- bound on its first require
require "Engine.HitCircle"
require "Engine.HitBox"
local floor = Engine.GameObject.New("Floor")
floor.transform.position = Vector3.New(0, -2, 0)
floor:AddComponent("HitBox", {size = {8, 0.5}})          -- no body: a fixed part of the world
local ball = Engine.GameObject.New("Ball")
ball.transform.position = Vector3.New(0, 2, 0)
local body = ball:AddComponent("Body", {kind = "dynamic"})
ball:AddComponent("HitCircle", {radius = 0.25, restitution = 0.6, density = 2})
body.velocity = Vector2.New(0.5, 0)                            -- world units a second
local coin = Engine.GameObject.New("Coin")
coin.transform.position = Vector3.New(0.25, 0, 0)
coin:AddComponent("HitCircle", {radius = 0.2, sensor = true})  -- touches nothing, tells who enters
local heard = ball:AddComponent("ContactWatcher")
heard:AddListener("touchBegin", function(contact)              -- after the step, never inside it
    print(string.format("ball hit %s at %.1f m/s", contact.otherObject.name, contact.speed))
end)
heard:AddListener("sensorEnter", function(contact)
    print("picked up " .. contact.otherObject.name)
    Engine.Object.Destroy(contact.otherObject)                 -- safe in a listener
end)
