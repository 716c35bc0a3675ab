-- Cameras from a script: a main camera and a minimap in a corner.
local cam = Engine.GameObject.New("MainCamera"):AddComponent("Camera")
cam.transform.position = Vector3.New(0, 0, -10)   -- it looks along +z at the world
cam.viewHeight = 7.2                              -- world units from the bottom to the top of the view
cam.backgroundColor = Color.New(0.1, 0.1, 0.2, 1)
local mini = Engine.GameObject.New("Minimap"):AddComponent("Camera")
mini.viewport = Rect.New(0.75, 0.75, 0.25, 0.25)  -- the top-right quarter's corner of the screen
mini.viewHeight = 40
mini.depth = 1                                    -- drawn after (over) the main camera
mini.layerMask = -1 - 2 ^ 5                       -- every layer but 5
local p = cam:WorldToScreen(Vector3.New(1, 2, 0)) -- screen pixels, z the distance in front
local w = cam:ScreenToWorld(Vector3.New(p.x, p.y, 10))
print(string.format("(1, 2) is drawn at %.0f, %.0f and lies back at %.1f, %.1f", p.x, p.y, w.x, w.y))
print("draw calls of the last frame drawn: " .. Engine.Graphics.drawCalls)
