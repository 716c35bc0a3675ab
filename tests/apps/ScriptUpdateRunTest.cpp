// Script updates in the persistent folder as the real runner meets them: copies damaged on disk
// and older signed releases replayed over a newer built-in one. Either way the game starts on the
// built-in scripts with a warning that names what was refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/ChildProcess.h"
#include "apps/ScriptedGame.h"
#include "platform/bundle/Digest.h"
#include "platform/bundle/Ed25519.h"
#include "platform/engine/FileSystem.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::ScriptedGame;
namespace fs = std::filesystem;
using engine::FileSystem;

// The scripts of one release: Main.lua (bundle lua) and a module in bundle lua_words, each naming it.
std::map<std::string, std::string> release(const std::string& version) {
    return {{"lua/Main.lua", "local words = require 'words.Release'\n"
                             "function Main() print('main of " +
                                 version + ", words of ' .. words) Engine.Application.Quit() end\n"},
            {"lua/words/Release.lua", "return '" + version + "'\n"}};
}

class ScriptUpdateRunTest : public ::testing::Test {
protected:
    ScriptUpdateRunTest() : game(release("2.0.0"), "2.0.0") {}

    void run(const std::string& tool, const std::vector<std::string>& args) const {
        std::vector<std::string> argv{tool};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess p(argv);
        ASSERT_EQ(p.waitForExit(30s), 0) << p.output();
    }
    std::string keys() {
        if (!fs::exists(game.dir().file("private.pem"))) {
            run(BUNDLETOOL_EXE, {"keygen", game.dir().file("private.pem"), game.dir().file("public.pem")});
        }
        return game.dir().file("public.pem");
    }
    void sign(const std::string& out) { run(BUNDLETOOL_EXE, {"sign", out, "--key", game.dir().file("private.pem")}); }
    // A release built (and signed with the game's key when asked) and laid into the persistent folder
    // as an update leaves it: its script folder and its version.txt.
    void install(const std::string& version, bool signedToo) {
        const std::string out = game.build("release-" + version, release(version), version);
        if (signedToo) {
            keys();
            sign(out);
        }
        fs::remove_all(game.persistent());
        fs::create_directories(game.persistent());
        fs::copy(out + "/Android", game.persistent() + "/Android", fs::copy_options::recursive);
        fs::copy_file(out + "/version.txt", game.persistent() + "/version.txt");
    }
    std::string play(bool withKey) {
        std::vector<std::string> extra{"--frames", "20", "--fixed-delta", "0.02"};
        if (withKey) {
            extra.push_back("--script-key");
            extra.push_back(keys());
        }
        ChildProcess client(game.command(extra));
        EXPECT_EQ(client.waitForExit(30s), 0) << client.output();
        return client.output();
    }
    std::string persistentFile(const std::string& name) const { return game.persistent() + "/Android/" + name; }

    ScriptedGame game;
};

TEST_F(ScriptUpdateRunTest, ADamagedPersistentScriptFileGivesWayToTheBuiltInCopy) {
    enum class Key { None, SignedBeforeTheDamage, SignedAfterTheDamage };
    struct Case {
        const char* file;
        Key key;
        const char* reason;
        const char* heard;
    };
    const Case cases[] = {
        {"lua/lua.bundle", Key::None, "(it cannot be opened: ", "main of 2.0.0, words of 2.1.0"},
        {"lua/lua_words.bundle", Key::None, "(it cannot be opened: ", "main of 2.1.0, words of 2.0.0"},
        {"Android", Key::None, "(it cannot be opened: ", "main of 2.1.0, words of 2.1.0"},
        {"lua/lua.bundle", Key::SignedBeforeTheDamage, "(its digest is not in the signed list)",
         "main of 2.0.0, words of 2.1.0"},
        {"Android", Key::SignedBeforeTheDamage, "(its digest is not in the signed list)",
         "main of 2.1.0, words of 2.1.0"},
        // A release whose bundle was damaged before it was signed (bundletool refuses a damaged manifest).
        {"lua/lua.bundle", Key::SignedAfterTheDamage, "(it cannot be opened: ", "main of 2.0.0, words of 2.1.0"},
        {"lua/lua_words.bundle", Key::SignedAfterTheDamage, "(it cannot be opened: ", "main of 2.1.0, words of 2.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with key mode " + std::to_string(static_cast<int>(c.key)));
        const std::string out = game.build("update", release("2.1.0"), "2.1.0");
        const std::string damaged = out + "/Android/" + c.file;
        if (c.key == Key::SignedBeforeTheDamage) {
            keys();
            sign(out);
        }
        // Cut short, as a download that stopped at 100 bytes leaves it.
        fs::resize_file(damaged, 100);
        if (c.key == Key::SignedAfterTheDamage) {
            keys();
            sign(out);
        }
        fs::remove_all(game.persistent());
        fs::create_directories(game.persistent());
        fs::copy(out + "/Android", game.persistent() + "/Android", fs::copy_options::recursive);
        fs::copy_file(out + "/version.txt", game.persistent() + "/version.txt");
        const std::string output = play(c.key != Key::None);
        const std::string warning = "WARN persistent script file " + persistentFile(c.file) + " not used " + c.reason;
        EXPECT_NE(output.find(warning), std::string::npos) << output;
        EXPECT_NE(output.find("; using the built-in copy\n"), std::string::npos) << output;
        EXPECT_NE(output.find("INFO " + std::string(c.heard) + "\n"), std::string::npos) << output;
        fs::remove_all(out);
    }
}

TEST_F(ScriptUpdateRunTest, AnOlderSignedReleaseIsNotUsedOverANewerBuiltInOne) {
    keys();
    sign(game.builtin());
    const std::string refused = "WARN persistent scripts of release 1.0.0 are older than the built-in release 2.0.0: "
                                "using the built-in scripts\n";
    install("1.0.0", true);
    std::string output = play(true);
    EXPECT_NE(output.find(refused), std::string::npos) << output;
    EXPECT_NE(output.find("INFO main of 2.0.0, words of 2.0.0\n"), std::string::npos) << output;

    // A version.txt written over the old release does not help: the release is the one it was signed for.
    FileSystem::writeFileAtomic(game.persistent() + "/version.txt", "9.0.0\n");
    output = play(true);
    EXPECT_NE(output.find(refused), std::string::npos) << output;
    EXPECT_NE(output.find("INFO main of 2.0.0, words of 2.0.0\n"), std::string::npos) << output;

    // Without a key the persistent version.txt is all there is to go by.
    install("1.0.0", false);
    output = play(false);
    EXPECT_NE(output.find(refused), std::string::npos) << output;
    EXPECT_NE(output.find("INFO main of 2.0.0, words of 2.0.0\n"), std::string::npos) << output;

    // The same release and newer ones are used.
    for (const char* version : {"2.0.0", "2.0.1", "10.0.0"}) {
        for (const bool withKey : {true, false}) {
            install(version, withKey);
            output = play(withKey);
            EXPECT_EQ(output.find("are older than the built-in release"), std::string::npos) << version << output;
            const std::string heard = "INFO main of " + std::string(version) + ", words of " + version + "\n";
            EXPECT_NE(output.find(heard), std::string::npos) << output;
        }
    }
}

// A list in the first format names no release, so it cannot tell an old release from a new one:
// it is not trusted any more, and a warning says to sign the release again.
TEST_F(ScriptUpdateRunTest, ASignedListWithoutARelease) {
    install("2.1.0", false);
    const std::string privatePem = FileSystem::readFile((keys(), game.dir().file("private.pem")));
    std::string list = "gc-signed-files 1\n";
    for (const char* name : {"Android", "lua/lua.bundle", "lua/lua_words.bundle"}) {
        list += bundle::Digest::sha256Hex(FileSystem::readFile(persistentFile(name))) + " " + name + "\n";
    }
    FileSystem::writeFileAtomic(persistentFile("signed_files.txt"), list);
    FileSystem::writeFileAtomic(persistentFile("signed_files.sig"), bundle::Ed25519::sign(privatePem, list));
    const std::string output = play(true);
    EXPECT_NE(output.find("WARN persistent script file " + persistentFile("lua/lua.bundle") +
                          " not used (the signed list is not valid: signed file list: it names no release "
                          "(signed by an older bundletool): sign the release again); using the built-in copy\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("INFO main of 2.0.0, words of 2.0.0\n"), std::string::npos) << output;
}

} // namespace
