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

struct Output {
    int status;
    std::string text;
};

Output run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 512> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    const int status = pipe ? ::pclose(pipe.release()) : -1;
    return {status, out};
}

class CrossCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data = PbLuaState::dataDir();
        const Output protoc = run("protoc -I" + data + " --include_imports --descriptor_set_out=" + dir.file("set.pb") +
                                  " --python_out=" + dir.path() + " " + data + "/allkinds.proto");
        ASSERT_EQ(protoc.status, 0) << protoc.text;
        lua.setString("dir", dir.path());
        ASSERT_EQ(lua.run("pb = require 'pb'; pbio = require 'pb.io'; ref = require 'allkinds_reference'\n"
                          "assert(pb.loadfile(dir .. '/set.pb'))\n"
                          "pb.option 'int64_as_cdata'"),
                  "");
    }

    // Debian's Python, with its protobuf package (not whatever python is first on PATH).
    Output python(const std::string& args) const {
        return run("/usr/bin/python3 " + PbLuaState::dataDir() + "/cross.py " + dir.path() + " " + args);
    }

    testsupport::TempDir dir;
    PbLuaState lua;
};

TEST_F(CrossCheckTest, WhatPythonEncodesWeDecodeToTheSameMessage) {
    const Output encoded = python("encode " + dir.file("python.bin"));
    ASSERT_EQ(encoded.status, 0) << encoded.text;
    EXPECT_EQ(lua.run("ref.check(pb.decode('kinds.AllKinds', pbio.read(dir .. '/python.bin')))"), "");
}

TEST_F(CrossCheckTest, WhatWeEncodePythonDecodesToTheSameMessage) {
    ASSERT_EQ(lua.run("pbio.dump(dir .. '/lua.bin', pb.encode('kinds.AllKinds', ref.table()))"), "");
    const Output checked = python("check " + dir.file("lua.bin"));
    EXPECT_EQ(checked.status, 0) << checked.text;
    EXPECT_EQ(checked.text, "same\n");
}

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
    const Output shown = run("cd " + dir.path() + " && /usr/bin/python3 -c \"import allkinds_pb2 as k; "
                             "m = k.AllKinds.FromString(open('hand.bin', 'rb').read()); "
                             "print(m.f_int32, m.f_sint64, m.f_fixed32, m.f_float, m.f_string, m.f_item.id)\"");
    EXPECT_EQ(shown.text, "-1 -2 7 1.5 hi 3\n");
}

} // namespace
