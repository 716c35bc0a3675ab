-- A wall-clock deadline.
answered = false
function showTimeout() print("timed out") end
coroutine.start(function()
    coroutine.step()
    answered = true
    print("answered")
end)
local deadline = Engine.Time.realTime + 2
coroutine.start(function()
    while not answered and Engine.Time.realTime < deadline do coroutine.step() end
    if not answered then showTimeout() end
end)
