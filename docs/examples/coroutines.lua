-- Coroutines on game time.
coroutine.start(function()
    print("now")
    coroutine.wait(1.5)
    print("1.5 s later")
end)
