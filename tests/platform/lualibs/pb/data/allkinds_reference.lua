-- The reference message of cross.py as a Lua table, and a check of a decoded one against it.
local M = {}

function M.table()
  return {
    f_double = -2.5, f_float = 0.25, f_int32 = -123456, f_int64 = -9007199254740993LL,
    f_uint32 = 4000000000, f_uint64 = 18446744073709551615ULL, f_sint32 = -2147483648,
    f_sint64 = -9223372036854775807LL - 1, f_fixed32 = 4294967295, f_fixed64 = 12345678901234567890ULL,
    f_sfixed32 = -7, f_sfixed64 = -9223372036854775807LL, f_bool = true,
    f_string = "héllo 世界", f_bytes = "\0\1\254\255", f_enum = "NEGATIVE",
    f_item = { id = 7, name = "seven", children = { { id = 8, name = "eight" } } },
    packed_int32 = { 1, -1, 300 }, packed_sint64 = { -1, 1, -4611686018427387904LL },
    packed_fixed32 = { 0, 4294967295 }, packed_double = { 1.5, -0.0 },
    unpacked_int32 = { 5, -5 }, r_string = { "a", "", "c" },
    r_item = { { id = 1, name = "one" }, { id = 2 } }, r_enum = { "RED", 2, 0 },
    m_string_int = { x = 1, y = -2 },
    m_int64_item = { [-5] = { id = 55 }, [9007199254740993LL] = { name = "big" } },
    m_bool_string = { [true] = "yes", [false] = "no" },
    c_item = { id = 31 }, o_int32 = 0,
  }
end

local function check(cond, what) if not cond then error("mismatch: " .. what, 2) end end

function M.check(m)
  check(m.f_double == -2.5 and m.f_float == 0.25 and m.f_int32 == -123456, "doubles and int32")
  check(m.f_int64 == -9007199254740993LL, "f_int64")
  check(m.f_uint32 == 4000000000, "f_uint32")
  check(m.f_uint64 == 18446744073709551615ULL, "f_uint64")
  check(m.f_sint32 == -2147483648, "f_sint32")
  check(m.f_sint64 == -9223372036854775807LL - 1, "f_sint64")
  check(m.f_fixed32 == 4294967295 and m.f_fixed64 == 12345678901234567890ULL, "fixed")
  check(m.f_sfixed32 == -7 and m.f_sfixed64 == -9223372036854775807LL, "sfixed")
  check(m.f_bool == true and m.f_string == "héllo 世界" and m.f_bytes == "\0\1\254\255", "bool, string, bytes")
  check(m.f_enum == "NEGATIVE", "f_enum")
  check(m.f_item.id == 7 and m.f_item.name == "seven" and m.f_item.children[1].name == "eight", "f_item")
  check(#m.packed_int32 == 3 and m.packed_int32[2] == -1 and m.packed_int32[3] == 300, "packed_int32")
  check(m.packed_sint64[3] == -4611686018427387904LL, "packed_sint64")
  check(m.packed_fixed32[2] == 4294967295 and m.packed_double[1] == 1.5, "packed fixed and double")
  check(1 / m.packed_double[2] < 0, "negative zero")
  check(m.unpacked_int32[1] == 5 and m.unpacked_int32[2] == -5, "unpacked_int32")
  check(#m.r_string == 3 and m.r_string[2] == "", "r_string")
  check(m.r_item[1].name == "one" and m.r_item[2].id == 2 and m.r_item[2].name == "", "r_item")
  check(m.r_enum[1] == "RED" and m.r_enum[2] == "GREEN" and m.r_enum[3] == "COLOR_NONE", "r_enum")
  check(m.m_string_int.x == 1 and m.m_string_int.y == -2, "m_string_int")
  local byKey = {}
  for k, v in pairs(m.m_int64_item) do byKey[tostring(k)] = v end
  check(byKey["-5LL"].id == 55 and byKey["9007199254740993LL"].name == "big", "m_int64_item")
  check(m.m_bool_string[true] == "yes" and m.m_bool_string[false] == "no", "m_bool_string")
  check(m.choice == "c_item" and m.c_item.id == 31 and m.c_name == nil, "oneof")
  check(m.o_int32 == 0, "explicit optional zero")
end

return M
