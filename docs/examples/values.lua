-- Value types.
local go = Engine.GameObject.New("Mover")
local t = go.transform
t.localPosition = t.localPosition + Vector3.New(0, 1, 0) * 2
t.localRotation = Quaternion.Euler(0, 90, 0)
assert(math.abs(go.transform.localPosition.y - 2) < 1e-4)
