// Our encoder and decoder against real peers: protoc builds the descriptor set and the Python
// module, Debian's python3-protobuf encodes and decodes the same message. The reference message
// holds 64-bit values that doubles cannot, so these run with exact cdata integers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "PbLuaState.h"
#include "support/TempDir.h"

namespace {

using pbtest::PbLuaState;

// status is what pclose returned, 0 for a command that succeeded, or -1 when the pipe could not be
// opened. text holds what the command printed, up to the end of its output.
struct Output {
    int status;
    std::string text;
};

Output run(const std::string& command) {
    // The redirection sends error output into the same pipe, so a failed check can show the
    // command's own message. In a command joined with && it covers only the last part. The deleter
    // closes the pipe if an exception leaves the function while reading.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 512> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // release() takes the pipe away from the deleter, which would otherwise close it a second
    // time. The pipe is read to its end first, because pclose waits for the command to finish.
    const int status = pipe ? ::pclose(pipe.release()) : -1;
    return {status, out};
}

class CrossCheckTest : public ::testing::Test {
protected:
    // Every test gets its own directory with a fresh descriptor set and Python module, so nothing
    // left by another run is read. A failed ASSERT here also keeps the test body from running.
    void SetUp() override {
        const std::string data = PbLuaState::dataDir();
        // --include_imports puts the imported files into the set as well, so the one file is
        // enough for pb.loadfile.
        const Output protoc = run("protoc -I" + data + " --include_imports --descriptor_set_out=" + dir.file("set.pb") +
                                  " --python_out=" + dir.path() + " " + data + "/allkinds.proto");
        ASSERT_EQ(protoc.status, 0) << protoc.text;
        // Set as a Lua global before the first script, because the scripts build their file paths
        // from dir.
        lua.setString("dir", dir.path());
        ASSERT_EQ(lua.run("pb = require 'pb'; pbio = require 'pb.io'; ref = require 'allkinds_reference'\n"
                          "assert(pb.loadfile(dir .. '/set.pb'))\n"
                          "pb.option 'int64_as_cdata'"),
                  "");
    }

    // Debian's Python, with its protobuf package (not whatever python is first on PATH).
    Output python(const std::string& args) const {
        // The directory with the generated module comes first, then the mode ("encode" or "check")
        // and the file to work on.
        return run("/usr/bin/python3 " + PbLuaState::dataDir() + "/cross.py " + dir.path() + " " + args);
    }

    testsupport::TempDir dir;
    PbLuaState lua;
};

TEST_F(CrossCheckTest, WhatPythonEncodesWeDecodeToTheSameMessage) {
    const Output encoded = python("encode " + dir.file("python.bin"));
    ASSERT_EQ(encoded.status, 0) << encoded.text;
    // lua.run returns an empty string on success and the error text otherwise, so a difference
    // found by ref.check appears in the failure message.
    EXPECT_EQ(lua.run("ref.check(pb.decode('kinds.AllKinds', pbio.read(dir .. '/python.bin')))"), "");
}

TEST_F(CrossCheckTest, WhatWeEncodePythonDecodesToTheSameMessage) {
    ASSERT_EQ(lua.run("pbio.dump(dir .. '/lua.bin', pb.encode('kinds.AllKinds', ref.table()))"), "");
    const Output checked = python("check " + dir.file("lua.bin"));
    EXPECT_EQ(checked.status, 0) << checked.text;
    EXPECT_EQ(checked.text, "same\n");
}

// Without cdata, 64-bit values that doubles cannot hold come as "#" strings in every mode, and
// what we encode from them again Python reads as its own message: nothing was rounded.
TEST_F(CrossCheckTest, SixtyFourBitValuesSurviveEveryIntegerModeExactly) {
    // Python writes the message once, and the three modes decode that same file.
    const Output encoded = python("encode " + dir.file("python.bin"));
    ASSERT_EQ(encoded.status, 0) << encoded.text;
    struct Mode {
        const char* option;
        const char* checks;
    };
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold, and
    // 0x20000000000001 is the same number. -2^63 and -2^62 are powers of two, which doubles hold,
    // so they stay numbers in the first mode but become strings in the second. The small map key
    // -5 stays a number in both.
    const Mode modes[] = {
        {"int64_as_number",
         "assert(m.f_int64 == '#-9007199254740993' and m.f_uint64 == '#18446744073709551615', tostring(m.f_int64))\n"
         "assert(m.f_sint64 == -2^63 and m.f_fixed64 == '#12345678901234567890' and m.f_sfixed64 == "
         "'#-9223372036854775807')\n"
         "assert(m.packed_sint64[3] == -2^62 and m.packed_sint64[1] == -1)\n"
         "assert(m.m_int64_item['#9007199254740993'].name == 'big' and m.m_int64_item[-5].id == 55)"},
        {"int64_as_string",
         "assert(m.f_int64 == '#-9007199254740993' and m.f_sint64 == '#-9223372036854775808' and m.f_uint32 == "
         "4000000000)\n"
         "assert(m.packed_sint64[3] == '#-4611686018427387904' and m.m_int64_item[-5].id == 55)"},
        {"int64_as_hexstring",
         "assert(m.f_int64 == '#-0x20000000000001' and m.f_uint64 == '#0xFFFFFFFFFFFFFFFF', tostring(m.f_int64))\n"
         "assert(m.m_int64_item['#0x20000000000001'].name == 'big')"},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.option);
        lua.setString("mode", mode.option);
        // pb.option lasts beyond this script, so each pass sets its own mode, the first one
        // replacing the cdata mode from SetUp. The mode also names the output file, which keeps
        // the three results apart.
        ASSERT_EQ(lua.run(std::string("pb.option(mode)\n"
                                      "m = pb.decode('kinds.AllKinds', pbio.read(dir .. '/python.bin'))\n") +
                          mode.checks + "\npbio.dump(dir .. '/' .. mode .. '.bin', pb.encode('kinds.AllKinds', m))"),
                  "");
        const Output checked = python(std::string("check ") + dir.file(std::string(mode.option) + ".bin"));
        EXPECT_EQ(checked.text, "same\n");
    }
}

// The plain integers before the values are field keys, field number * 8 + wire type: 21 is field 2
// as 32 bits, 24 is field 3 as a varint, 114 is field 14 with a length, 138 is field 17 with a
// length, and the inner 8 is field 1. They are packed in rising field order because the bytes are
// compared with those of pb.encode, which writes in that order.
TEST_F(CrossCheckTest, HandWrittenWireDataMatchesPython) {
    // f_float = 1.5, f_int32 = -1, f_sint64 = -2, f_fixed32 = 7, f_string = "hi" and f_item { id = 3 },
    // written with pb.buffer, read back with pb.slice and the decoder.
    ASSERT_EQ(lua.run("local buffer, slice = require 'pb.buffer', require 'pb.slice'\n"
                      "local bytes = buffer.new():pack('vf vi vJ vx vs v(vi)', 21, 1.5, 24, -1, 64, -2LL, 77, 7,\n"
                      "                                114, 'hi', 138, 8, 3):result()\n"
                      "local m = pb.decode('kinds.AllKinds', bytes)\n"
                      "assert(m.f_int32 == -1 and m.f_sint64 == -2LL and m.f_fixed32 == 7 and m.f_float == 1.5)\n"
                      "assert(m.f_string == 'hi' and m.f_item.id == 3)\n"
                      "assert(bytes == pb.encode('kinds.AllKinds', m))\n"
                      "local s = slice.new(bytes)\n"
                      "local t1, a, t2, b = s:unpack('vf vi')\n"
                      "assert(t1 == 21 and a == 1.5 and t2 == 24 and b == -1)\n"
                      "pbio.dump(dir .. '/hand.bin', bytes)"),
              "");
    // With -c Python looks for modules in the current directory, so the cd lets it find both
    // allkinds_pb2 and hand.bin.
    const Output shown = run("cd " + dir.path() + " && /usr/bin/python3 -c \"import allkinds_pb2 as k; "
                             "m = k.AllKinds.FromString(open('hand.bin', 'rb').read()); "
                             "print(m.f_int32, m.f_sint64, m.f_fixed32, m.f_float, m.f_string, m.f_item.id)\"");
    EXPECT_EQ(shown.text, "-1 -2 7 1.5 hi 3\n");
}

} // namespace
