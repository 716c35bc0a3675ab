local Words = {}

function Words.text()
    return "the built-in scripts"
end

return Words
