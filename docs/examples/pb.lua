-- pb and the server connection: a login.
-- login.proto, loaded once from Main.lua
local pb = require "pb"
assert(pb.loadproto([[
  syntax = "proto3";
  package login;
  message LoginReq { string account = 1; string token = 2; int32 version = 3; }
  message Hero { int32 id = 1; int32 level = 2; string name = 3; }
  message LoginResp {
    int32 code = 1;
    int64 uid = 2;
    string name = 3;
    repeated Hero heroes = 4;
    map<string, int32> items = 5;
    oneof notice { string text = 6; int32 notice_id = 7; }
  }
]], "login.proto"))

local MSG_LOGIN_REQ, MSG_LOGIN_RESP = 1001, 1002

function SendLogin(account, token)
  local body = pb.encode("login.LoginReq", { account = account, token = token, version = 3 })
  local buf = ByteBuffer.New()
  buf:WriteShort(#body + 2)      -- length: message id plus body
  buf:WriteShort(MSG_LOGIN_REQ)
  buf:WriteBuffer(body)
  Singleton_ZeRedido_NetClient.Instance:SendMessage(buf)
end

function onServerMessage(id, body)
  if id == -9999 then return end  -- framing error, the connection handles it
  if id == MSG_LOGIN_RESP then
    local ok, resp = pcall(pb.decode, "login.LoginResp", body)
    if not ok then print("bad login response: " .. resp) return end
    print("code", resp.code, "uid", resp.uid)  -- a number, or a "#" string beyond 2^53
    for _, hero in ipairs(resp.heroes) do print(hero.id, hero.level, hero.name) end  -- {} when none came
    if resp.notice == "text" then print("notice: " .. resp.text) end
  end
end
SendLogin("hero", "secret")
onServerMessage(MSG_LOGIN_RESP, pb.encode("login.LoginResp",
    {code = 0, uid = 42, name = "hero", heroes = {{id = 1, level = 3, name = "Ann"}}, text = "hi"}))

-- 64-bit ids come back exactly: a double cannot hold 2^53 + 1, so it comes as a "#" string
local sent = { code = 0, uid = "#9007199254740993", name = "big" }
local got = pb.decode("login.LoginResp", pb.encode("login.LoginResp", sent))
print("uid " .. got.uid)  -- uid #9007199254740993
assert(pb.encode("login.LoginResp", got) == pb.encode("login.LoginResp", sent))
print("small uid", pb.decode("login.LoginResp", pb.encode("login.LoginResp", { uid = 42 })).uid)  -- 42, a number
