/*
 * Checks the MD5 digest of a file against published vectors, against the system's md5sum on a
 * larger file, and checks the error text for a file that does not exist.
 */
#include "startup/Util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace startup {

namespace {

// Returns the command's standard output. If the pipe cannot be opened the result is empty, as the
// loop tests it first; the deleter closes it on every way out.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

struct Vector {
    const char* input;
    const char* digest;
};

// RFC 1321, appendix A.5.
constexpr Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(UtilTest, Md5MatchesRfc1321Vectors) {
    testsupport::TempDir dir;
    for (const Vector& v : kRfc1321) {
        dir.write("f", v.input);
        EXPECT_EQ(Util::md5file(dir.file("f")), v.digest) << "input: " << v.input;
    }
}

TEST(UtilTest, Md5AgreesWithMd5sumOnLargeBinaryFile) {
    testsupport::TempDir dir;
    std::string content;
    // 7919 is odd, so the low byte runs through all 256 values before repeating: i = 0, 1, 2 give
    // 0, 239, 222. Zero bytes and line ends are thus part of the content.
    for (unsigned i = 0; i < 300000; ++i) content.push_back(static_cast<char>((i * 7919u) & 0xFFu));
    dir.write("big.bin", content);
    // md5sum prints the 32 hex digits first and the file name after them, so only the digits are
    // kept.
    const std::string expected = run("md5sum '" + dir.file("big.bin") + "'").substr(0, 32);
    const std::string digest = Util::md5file(dir.file("big.bin"));
    EXPECT_EQ(digest, expected);
    EXPECT_EQ(digest.find_first_of("ABCDEF"), std::string::npos);
}

TEST(UtilTest, Md5OfMissingFileNamesTheFailure) {
    testsupport::TempDir dir;
    try {
        Util::md5file(dir.file("absent.txt"));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        // A search backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(what.rfind("md5file() fail, error:", 0), 0u) << what;
        EXPECT_NE(what.find("absent.txt"), std::string::npos) << what;
        EXPECT_NE(what.find("No such file or directory"), std::string::npos) << what;
    }
}

} // namespace

} // namespace startup
