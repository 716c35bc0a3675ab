# The reference peer for the cross-checks: Debian's python3-protobuf over protoc's generated
# module. "encode OUT" writes the reference message; "check IN" parses IN and prints "same" when
# it equals the reference message, else both messages in text form.
import sys

sys.path.insert(0, sys.argv[1])
import allkinds_pb2 as k  # noqa: E402


def reference():
    m = k.AllKinds()
    m.f_double = -2.5
    m.f_float = 0.25
    m.f_int32 = -123456
    m.f_int64 = -9007199254740993
    m.f_uint32 = 4000000000
    m.f_uint64 = 18446744073709551615
    m.f_sint32 = -2147483648
    m.f_sint64 = -9223372036854775808
    m.f_fixed32 = 4294967295
    m.f_fixed64 = 12345678901234567890
    m.f_sfixed32 = -7
    m.f_sfixed64 = -9223372036854775807
    m.f_bool = True
    m.f_string = "héllo 世界"
    m.f_bytes = bytes([0, 1, 254, 255])
    m.f_enum = k.NEGATIVE
    m.f_item.id = 7
    m.f_item.name = "seven"
    m.f_item.children.add(id=8, name="eight")
    m.packed_int32.extend([1, -1, 300])
    m.packed_sint64.extend([-1, 1, -4611686018427387904])
    m.packed_fixed32.extend([0, 4294967295])
    m.packed_double.extend([1.5, -0.0])
    m.unpacked_int32.extend([5, -5])
    m.r_string.extend(["a", "", "c"])
    m.r_item.add(id=1, name="one")
    m.r_item.add(id=2)
    m.r_enum.extend([k.RED, k.GREEN, k.COLOR_NONE])
    m.m_string_int["x"] = 1
    m.m_string_int["y"] = -2
    m.m_int64_item[-5].id = 55
    m.m_int64_item[9007199254740993].name = "big"
    m.m_bool_string[True] = "yes"
    m.m_bool_string[False] = "no"
    m.c_item.id = 31
    m.o_int32 = 0
    return m


if sys.argv[2] == "encode":
    with open(sys.argv[3], "wb") as f:
        f.write(reference().SerializeToString())
elif sys.argv[2] == "check":
    with open(sys.argv[3], "rb") as f:
        got = k.AllKinds.FromString(f.read())
    want = reference()
    print("same" if got == want else "differs\n--- got\n%s--- want\n%s" % (got, want))
