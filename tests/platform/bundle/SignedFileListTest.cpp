/*
 * Tests a text list of SHA-256 digests and file names, signed with Ed25519. makeList writes the
 * list, sign covers its exact bytes, and verify gives a result when key, signature and format all
 * hold; otherwise the result is empty and the reason goes into the error string. The result's
 * holds then checks a file's name and bytes against the list. The fixture starts from a fresh key
 * pair and a valid signed list, and the tests alter one part at a time.
 */
#include "platform/bundle/SignedFileList.h"

#include <gtest/gtest.h>

#include "platform/bundle/Digest.h"
#include "platform/bundle/Ed25519.h"
#include "support/TempDir.h"

using namespace bundle;

namespace {

class SignedFileListTest : public ::testing::Test {
protected:
    // The order of these members matters, as C++ initialises them as declared: the list is built
    // from lua and manifest, and the signature from keys and list. Moving one up would read a
    // string or key not yet made.
    Ed25519::KeyPair keys = Ed25519::generate();
    std::string lua = "lua bundle bytes";
    std::string manifest = "manifest bytes";
    std::string list = SignedFileList::makeList({{"lua/lua.bundle", lua}, {"Android", manifest}}, "1.4.12");
    std::string signature = Ed25519::sign(keys.privatePem, list);
};

TEST_F(SignedFileListTest, ValidListHoldsEveryFileWithItsDigest) {
    std::string error;
    auto signedList = SignedFileList::verify(list, signature, keys.publicPem, &error);
    ASSERT_TRUE(signedList) << error;
    EXPECT_TRUE(signedList->holds("lua/lua.bundle", lua));
    EXPECT_TRUE(signedList->holds("Android", manifest));
    EXPECT_EQ(signedList->digests().size(), 2u);
}

TEST_F(SignedFileListTest, TheListNamesItsReleaseAndOnlyWellFormedListsAreTaken) {
    auto signedList = SignedFileList::verify(list, signature, keys.publicPem);
    ASSERT_TRUE(signedList);
    EXPECT_EQ(signedList->release(), "1.4.12");
    // Cuts off the format and release lines: the inner find gives the first newline, the outer one
    // the second, and the digest lines begin after it.
    const std::string digests = list.substr(list.find('\n', list.find('\n') + 1) + 1);
    const struct {
        const char* label;
        std::string list;
        const char* expected;
    } cases[] = {
        {"the first format", "gc-signed-files 1\n" + digests,
         "it names no release (signed by an older bundletool): sign the release again"},
        {"no release line", "gc-signed-files 2\n" + digests, "no release line after the first line"},
        {"an empty release", "gc-signed-files 2\nrelease \n" + digests, "no release line after the first line"},
        {"another format", "gc-signed-files 3\nrelease 1.0.0\n" + digests, "unknown format"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Signs the altered list properly, so that the refusal comes from its format and not from
        // a failed signature.
        const std::string signedOver = Ed25519::sign(keys.privatePem, c.list);
        EXPECT_FALSE(SignedFileList::verify(c.list, signedOver, keys.publicPem, &error)) << c.label;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
    }
    // The release must be a single word: an empty one or one with a space is refused when the list
    // is written.
    EXPECT_THROW(SignedFileList::makeList({}, ""), std::invalid_argument);
    EXPECT_THROW(SignedFileList::makeList({}, "1.0 beta"), std::invalid_argument);
}

TEST_F(SignedFileListTest, TamperedOrUnlistedFilesAreNotHeld) {
    auto signedList = SignedFileList::verify(list, signature, keys.publicPem);
    ASSERT_TRUE(signedList);
    EXPECT_FALSE(signedList->holds("lua/lua.bundle", lua + " "));
    EXPECT_FALSE(signedList->holds("lua/lua_ui.bundle", lua)) << "a file missing from the list";
    EXPECT_FALSE(signedList->holds("Android", lua)) << "a listed digest under another name";
}

TEST_F(SignedFileListTest, BadSignaturesAndKeysAreRefused) {
    std::string flipped = signature;
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    std::string editedList = list;
    // Puts one 64-digit digest in the place of another, which leaves a well-formed list that no
    // longer fits its signature.
    editedList.replace(editedList.find(Digest::sha256Hex(lua)), 64, Digest::sha256Hex("evil"));
    const Ed25519::KeyPair other = Ed25519::generate();
    // Altered data and a foreign key give the same message, since a failed signature cannot tell
    // which of them was wrong. A key that is not a public one gets a message of its own, even when
    // it is the matching private key.
    const struct {
        const char* label;
        std::string list;
        std::string signature;
        std::string key;
        const char* expected;
    } cases[] = {
        {"flipped signature", list, flipped, keys.publicPem, "does not match"},
        {"edited list", editedList, signature, keys.publicPem, "does not match"},
        {"short signature", list, signature.substr(0, 10), keys.publicPem, "does not match"},
        {"other key", list, signature, other.publicPem, "does not match"},
        {"no key", list, signature, "", "not an Ed25519 public key"},
        {"private key given", list, signature, keys.privatePem, "not an Ed25519 public key"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SignedFileList::verify(c.list, c.signature, c.key, &error)) << c.label;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
    }
}

// A signed list whose lines are not all "<sha256 hex> <name>" is refused whole, though its
// signature holds: a line that names no file would otherwise let a digest stand for nothing.
TEST_F(SignedFileListTest, MalformedLinesRefuseTheWholeList) {
    const std::string digest = Digest::sha256Hex(lua);
    // The bodies are appended to a valid list, so one bad line is enough to refuse the good ones.
    // The short digest has 63 digits; the capitals are 64 valid hex digits, refused for their
    // case.
    const struct {
        const char* label;
        std::string body;
        const char* expected;
    } cases[] = {
        {"a digest and no file name", digest + " \n", "malformed line '"},
        {"a digest alone", digest + "\n", "malformed line '"},
        {"a short digest", digest.substr(1) + " lua/lua.bundle\n", "malformed line '"},
        {"no digest", "lua/lua.bundle\n", "malformed line 'lua/lua.bundle'"},
        {"a digest in capitals", std::string(64, 'A') + " lua/lua.bundle\n", "malformed line '"},
    };
    // Returns the error, or "<taken>" for a list that was accepted. That word contains none of the
    // expected texts, so an accepted list fails the check with a readable message.
    const auto refusal = [&](const std::string& signedList) {
        const std::string listSignature = Ed25519::sign(keys.privatePem, signedList);
        std::string error;
        return SignedFileList::verify(signedList, listSignature, keys.publicPem, &error) ? std::string("<taken>")
                                                                                         : error;
    };
    for (const auto& c : cases) {
        const std::string error = refusal(list + c.body);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
    }
    const std::string error = refusal("gc-signed-files 3\n" + list.substr(list.find('\n') + 1));
    EXPECT_NE(error.find("unknown format"), std::string::npos) << error;
}

TEST_F(SignedFileListTest, LoadsFromADirectory) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(SignedFileList::loadFromDirectory(dir.path(), keys.publicPem, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    dir.write(SignedFileList::listFileName, list);
    dir.write(SignedFileList::signatureFileName, signature);
    auto loaded = SignedFileList::loadFromDirectory(dir.path(), keys.publicPem, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(loaded->holds("Android", manifest));
}

TEST(DigestTest, KnownDigests) {
    // These are the well-known test vectors for "abc". They pin lower-case hex as well, which the
    // signed list depends on.
    EXPECT_EQ(Digest::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Ed25519Test, SignaturesAreDeterministic) {
    const auto keys = Ed25519::generate();
    // Ed25519 derives its nonce from the key and the message, not from random data, so signing
    // twice gives the same bytes.
    EXPECT_EQ(Ed25519::sign(keys.privatePem, "m"), Ed25519::sign(keys.privatePem, "m"));
    EXPECT_TRUE(Ed25519::verify(keys.publicPem, "m", Ed25519::sign(keys.privatePem, "m")));
    // Signing with a public key throws, whereas SignedFileList::verify reports a wrong key through
    // its error string.
    EXPECT_THROW(Ed25519::sign(keys.publicPem, "m"), std::runtime_error);
}

} // namespace
