-- The demo server's messages (docs/demo-server.md) in ByteBuffer encodings. A packet is the
-- 16-bit length of what follows, the 16-bit message id, then the body; the framework adds
-- nothing, so the script writes the header itself.
local Protocol = {
    LOGIN = 1, HEARTBEAT = 2, SHOP_LIST = 3, SCORE_UPDATE = 4, GOODBYE = 5,
    LOGIN_RESULT = 101, HEARTBEAT_ANSWER = 102, SHOP_ITEMS = 103, SCORE_RESULT = 104,
    GOODBYE_ANSWER = 105, PUSH = 120, ERROR = 199,
    PUSH_NOTICE = 1, PUSH_RELEASE = 2,
}

-- A whole packet, ready for NetClient's SendMessage.
local function packet(id, writeBody)
    local body = ByteBuffer.New()
    if writeBody then writeBody(body) end
    local bytes = body:ToBytes()
    local out = ByteBuffer.New()
    out:WriteShort(bytes.Length + 2)
    out:WriteShort(id)
    out:WriteBytes(bytes)
    return out
end

function Protocol.login(account, clientVersion)
    return packet(Protocol.LOGIN, function(b) b:WriteString(account) b:WriteString(clientVersion) end)
end

function Protocol.heartbeat(sequence)
    return packet(Protocol.HEARTBEAT, function(b) b:WriteInt(sequence) end)
end

function Protocol.shopList() return packet(Protocol.SHOP_LIST) end

function Protocol.scoreUpdate(points)
    return packet(Protocol.SCORE_UPDATE, function(b) b:WriteInt(points) end)
end

function Protocol.goodbye() return packet(Protocol.GOODBYE) end

-- ReadShort reads an unsigned number; the server's 16-bit numbers are signed.
local function readInt16(b)
    local v = b:ReadShort()
    return v >= 32768 and v - 65536 or v
end

local readers = {
    [Protocol.LOGIN_RESULT] = function(b)
        local m = {ok = b:ReadByte() == 0}
        if not m.ok then
            m.reason = b:ReadString()
            return m
        end
        m.playerId, m.name, m.level = b:ReadInt(), b:ReadString(), readInt16(b)
        m.score, m.gold, m.heartbeatMillis = b:ReadInt(), b:ReadInt(), b:ReadInt()
        return m
    end,
    [Protocol.HEARTBEAT_ANSWER] = function(b) return {sequence = b:ReadInt(), serverMillis = b:ReadLong()} end,
    [Protocol.SHOP_ITEMS] = function(b)
        local items = {}
        for i = 1, readInt16(b) do
            items[i] = {id = b:ReadInt(), name = b:ReadString(), price = b:ReadInt(), icon = b:ReadString()}
        end
        return {items = items}
    end,
    [Protocol.SCORE_RESULT] = function(b) return {total = b:ReadInt(), rank = readInt16(b)} end,
    [Protocol.GOODBYE_ANSWER] = function(b) return {farewell = b:ReadString()} end,
    [Protocol.PUSH] = function(b) return {kind = b:ReadByte(), text = b:ReadString()} end,
    [Protocol.ERROR] = function(b) return {requestId = readInt16(b), reason = b:ReadString()} end,
}

-- The body of message `id` as a table; nil for an id this client does not know. A body too short
-- for its message raises the reading buffer's error.
function Protocol.decode(id, body)
    local read = readers[id]
    if not read then return nil end
    local buffer = ByteBuffer.New(body)
    local message = read(buffer)
    buffer:Close()
    return message
end

return Protocol
