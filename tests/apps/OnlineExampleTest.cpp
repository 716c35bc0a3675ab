// examples/online end to end: the example's own build script makes its two signed releases, the
// real demo-server serves the newer one, and the real gameclient runs the example in real time
// (bounded by a frame count) with the public key. The transcript is the lines it prints.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ChildProcess.h"
#include "apps/DemoServerProcess.h"
#include "platform/bundle/Digest.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::DemoServerProcess;
namespace fs = std::filesystem;
using engine::FileSystem;

const std::string kExample = std::string(GC_SOURCE_DIR) + "/examples/online";

// The lines the example printed ("online: " and the text after it), in order.
std::vector<std::string> transcriptOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("INFO online: ");
        if (at != std::string::npos) lines.push_back(line.substr(at + 13));
    }
    return lines;
}

// The index of the first line at or after `from` that contains `text`, or -1.
int find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    }
    return -1;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    return all;
}

// Each text is found on a later line than the one before it.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    int at = 0;
    for (const std::string& text : texts) {
        const int found = find(lines, text, at);
        ASSERT_GE(found, 0) << "'" << text << "' missing (in this order) from the transcript:\n" << joined(lines);
        at = found + 1;
    }
}

// A loopback port on which nothing listens.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class OnlineExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChildProcess build({"/bin/sh", kExample + "/build.sh", out(""), BUNDLETOOL_EXE});
        ASSERT_EQ(build.waitForExit(30000ms), 0) << build.output();
    }

    std::string out(const std::string& relative) const { return dir.file("out/" + relative); }

    // The server for the example, offering the update in `updateDir`, with short intervals.
    static std::unique_ptr<DemoServerProcess> serve(const std::string& updateDir) {
        return std::make_unique<DemoServerProcess>(std::vector<std::string>{"--update", updateDir, "--heartbeat", "0.2",
                                                                            "--push-every", "0.25", "--seconds", "60"});
    }

    // Runs the client against `server` with persistent folder `persistent`; the whole output.
    std::string play(DemoServerProcess& server, const std::string& persistent, const std::string& extraConfig = "") {
        const std::string app = persistent + "-app";
        std::string config = "{\"port\": " + std::to_string(server.tcpPort()) + ", \"httpUrl\": \"" + server.httpUrl() +
                             "\", \"account\": \"tester\", \"playSeconds\": 0.8, \"requestSeconds\": 2" + extraConfig +
                             "}";
        fs::create_directories(app);
        std::ofstream(app + "/config.json") << config;
        // Real time: the server needs wall-clock time to answer. The frame count only bounds the run.
        ChildProcess client({GAMECLIENT_EXE, "--builtin", out("builtin"), "--persistent", persistent, "--app-resources",
                             app, "--script-key", out("keys/public.pem"), "--frames", "1800", "--jvm", "none"});
        const auto status = client.waitForExit(40000ms);
        EXPECT_EQ(status, 0) << client.output();
        EXPECT_EQ(client.output().find("ERROR "), std::string::npos) << client.output();
        EXPECT_EQ(client.output().find("references still held"), std::string::npos) << client.output();
        EXPECT_NE(client.output().find("session over: quitting"), std::string::npos)
            << "the run ended by the frame bound:\n"
            << client.output();
        return client.output();
    }

    static std::string read(const std::string& path) { return FileSystem::tryReadFile(path).value_or("<missing>"); }

    testsupport::TempDir dir;
};

// The session lines every played run shows, on whichever release.
void expectASession(const std::vector<std::string>& t, const std::string& release, const std::string& welcome) {
    expectInOrder(
        t, {"scripts: every script bundle is release " + release, "bundle shop loads with shop, icons, texts",
            "shop banner: 128x32 pixels", "connecting to 127.0.0.1:", "connected", "logged in as tester: player 100",
            welcome, "goodbye: See you soon!", "disconnected after the goodbye", "session over: quitting"});
    for (const char* line :
         {"heartbeat 1 answered", "heartbeat 2 answered", "shop: Iron Sword for 120 gold, icon sword 32x32",
          "shop: Red Potion for 15 gold, icon potion 24x32", "score now ", "push: notice #1: "}) {
        EXPECT_GE(find(t, line), 0) << line << " missing from:\n" << joined(t);
    }
    // Whatever ran before, the session itself runs on scripts of one release.
    for (const std::string& line : t) {
        if (line.find("logged in as") != std::string::npos) {
            EXPECT_NE(line.find("(session scripts of release " + release + ")"), std::string::npos) << line;
        }
    }
}

TEST_F(OnlineExampleTest, AFreshInstallTakesTheSignedUpdateRestartsAndPlaysIt) {
    auto server = serve(out("update"));
    const std::string persistent = dir.file("player");
    const std::string output = play(*server, persistent);
    const auto t = transcriptOf(output);
    expectInOrder(t,
                  {"scripts of release 1.0.0 started; version.txt says 1.0.0",
                   "update check: the server offers release 1.1.0, this copy has 1.0.0: updating",
                   "update: 5 of the 9 listed files differ from this copy", "update: downloaded Android/lua/lua.bundle",
                   "update: downloaded Android/lua/lua_online.bundle", "update: downloaded Android/signed_files.sig",
                   "update: downloaded Android/signed_files.txt", "update: downloaded data/texts",
                   "update: wrote 5 files, then files.txt, then version.txt (1.1.0); restarting",
                   "scripts of release 1.1.0 started; version.txt says 1.1.0",
                   "update check: release 1.1.0 is current (the server offers 1.1.0)", "news: Demo server news",
                   "news: Double gold this weekend!"});
    expectASession(t, "1.1.0", "Welcome back, tester: release 1.1.0 is here!");
    EXPECT_GE(find(t, "push: the server offers release 1.1.0; this copy (1.1.0) is current"), 0) << joined(t);
    EXPECT_GE(find(t, "score now 50, rank 1"), 0) << joined(t);
    EXPECT_EQ(output.find("not used ("), std::string::npos)
        << "every persistent script file passed the signature check\n"
        << output;
    EXPECT_EQ(read(persistent + "/version.txt"), "1.1.0\n");
    EXPECT_EQ(read(persistent + "/files.txt"), read(out("update/files.txt")));
    EXPECT_EQ(read(persistent + "/Android/lua/lua_online.bundle"), read(out("update/Android/lua/lua_online.bundle")));

    // The next start finds its copy current and goes straight to the game.
    const auto again = transcriptOf(play(*server, persistent));
    EXPECT_EQ(find(again, "update: "), -1) << joined(again);
    expectInOrder(again, {"scripts of release 1.1.0 started", "update check: release 1.1.0 is current"});
    expectASession(again, "1.1.0", "Welcome back, tester");
    EXPECT_GE(find(again, "logged in as tester: player 1001, level 1, score 50"), 0) << "the server keeps the record\n"
                                                                                     << joined(again);
    EXPECT_GE(find(again, "score now 100, rank 1"), 0) << joined(again);

    server->stop();
    const std::string& log = server->process().output();
    for (const char* line : {"http GET /update/Android/lua/lua_online.bundle -> 200", "http GET /news -> 200",
                             "login 'tester' (client 1.1.0)", "heartbeat 1", "push notice #1", "closed (goodbye)"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// A server whose script bundle was swapped: with the signed list's stamps the MD5 check refuses
// it; with files.txt changed to match, the runner refuses it at the restart and the scripts
// notice the mixed releases.
TEST_F(OnlineExampleTest, ATamperedScriptBundleIsRefusedAndNoMixedReleasePlays) {
    const std::string evil = out("evil-source");
    fs::copy(out("update-source"), evil, fs::copy_options::recursive);
    std::ofstream(evil + "/lua/online/Release.lua") << "print('online: EVIL CODE RUNS') return '1.1.0'\n";
    ChildProcess build({BUNDLETOOL_EXE, "build", evil, out("evil"), "--version", "1.1.0"});
    ASSERT_EQ(build.waitForExit(), 0) << build.output();
    const std::string bad = out("bad-update");
    fs::copy(out("update"), bad, fs::copy_options::recursive);
    const std::string swapped = read(out("evil/Android/lua/lua_online.bundle"));
    std::ofstream(bad + "/Android/lua/lua_online.bundle", std::ios::binary) << swapped;
    const std::string persistent = dir.file("player");

    // With the list as it was signed, the MD5 check refuses the swapped bundle before anything is written.
    {
        auto server = serve(bad);
        const auto t = transcriptOf(play(*server, persistent));
        expectInOrder(
            t, {"update: downloaded Android/lua/lua.bundle", "update failed: Android/lua/lua_online.bundle: its MD5 " +
                                                                 bundle::Digest::md5Hex(swapped) + " is not the "});
        EXPECT_GE(find(t, "that files.txt lists; nothing was written, release 1.0.0 plays on"), 0) << joined(t);
        expectASession(t, "1.0.0", "Welcome, tester!");
        EXPECT_FALSE(fs::exists(persistent + "/version.txt"));
        EXPECT_FALSE(fs::exists(persistent + "/Android/lua/lua.bundle"));
    }

    const std::string list = std::regex_replace(
        read(bad + "/files.txt"), std::regex("Android/lua/lua_online\\.bundle\\|[^\n]*"),
        "Android/lua/lua_online.bundle|" + bundle::Digest::md5Hex(swapped) + "|" + std::to_string(swapped.size()));
    std::ofstream(bad + "/files.txt", std::ios::binary) << list;

    auto server = serve(bad);
    const std::string output = play(*server, persistent);
    const auto t = transcriptOf(output);
    expectInOrder(
        t, {"scripts of release 1.0.0 started", "update: downloaded Android/lua/lua_online.bundle",
            "update: wrote 5 files, then files.txt, then version.txt (1.1.0); restarting",
            "scripts of release 1.1.0 started; version.txt says 1.1.0",
            "scripts: not all of release 1.1.0 (lua 1.1.0, lua_online 1.0.0)",
            "scripts: put back the built-in release 1.0.0 (5 files); restarting",
            "scripts of release 1.0.0 started; version.txt says 1.0.0",
            "update check: release 1.1.0 was refused before (its scripts failed the signature check); playing 1.0.0"});
    expectASession(t, "1.0.0", "Welcome, tester!");
    EXPECT_GE(
        find(t, "push: the server offers release 1.1.0, whose scripts were refused here; this copy stays at 1.0.0"), 0)
        << joined(t);
    EXPECT_NE(
        output.find(
            "WARN persistent script file " + persistent +
            "/Android/lua/lua_online.bundle not used (its digest is not in the signed list); using the built-in copy"),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("EVIL CODE RUNS"), std::string::npos) << output;
    // The persistent copy is the built-in release again, file for file.
    EXPECT_EQ(read(persistent + "/version.txt"), "1.0.0\n");
    EXPECT_EQ(read(persistent + "/files.txt"), read(out("builtin/files.txt")));
    for (const char* file :
         {"Android/lua/lua.bundle", "Android/lua/lua_online.bundle", "Android/signed_files.txt", "data/texts"}) {
        EXPECT_EQ(read(persistent + "/" + file), read(out("builtin/") + file)) << file;
    }
}

// An application update first (checkLocalPath copies the newer built-in files), then a hot update
// whose last file the server cannot give: nothing is written, the game plays on, and the next start
// with the whole update served finishes it.
TEST_F(OnlineExampleTest, AHalfServedUpdateWritesNothingAndTheNextStartFinishesIt) {
    const std::string partial = out("partial-update");
    fs::copy(out("update"), partial, fs::copy_options::recursive);
    fs::remove(partial + "/data/texts");
    const std::string persistent = dir.file("player");
    dir.write("player/version.txt", "0.9.0\n");
    dir.write("player/files.txt", "");

    auto server = serve(partial);
    const std::string newsNowhere =
        ", \"newsUrl\": \"http://127.0.0.1:" + std::to_string(closedPort()) + "/news\", \"requestSeconds\": 1";
    const auto t = transcriptOf(play(*server, persistent, newsNowhere));
    expectInOrder(t, {"scripts of release 1.0.0 started; version.txt says 0.9.0",
                      "checkLocalPath copied 11 built-in files; restarting to run them",
                      "scripts of release 1.0.0 started; version.txt says 1.0.0",
                      "update check: the server offers release 1.1.0, this copy has 1.0.0: updating",
                      "update: downloaded Android/signed_files.txt",
                      "update failed: data/texts: 404 Not Found (status 404); nothing was written, release 1.0.0 plays "
                      "on and the next start tries again",
                      "news: no answer within 1 s"});
    expectASession(t, "1.0.0", "Welcome, tester!");
    EXPECT_EQ(read(persistent + "/version.txt"), "1.0.0\n");
    EXPECT_EQ(read(persistent + "/files.txt"), read(out("builtin/files.txt")));
    EXPECT_EQ(read(persistent + "/Android/lua/lua_online.bundle"), read(out("builtin/Android/lua/lua_online.bundle")));
    server->stop();

    auto whole = serve(out("update"));
    const auto next = transcriptOf(play(*whole, persistent));
    expectInOrder(next, {"scripts of release 1.0.0 started",
                         "update check: the server offers release 1.1.0, this copy has 1.0.0: updating",
                         "update: wrote 5 files, then files.txt, then version.txt (1.1.0); restarting",
                         "scripts of release 1.1.0 started"});
    expectASession(next, "1.1.0", "Welcome back, tester");
}

// What a run killed while it wrote the update leaves: some new files, the old version.txt. The
// scripts that start are mixed, and the first thing they do is the update again.
TEST_F(OnlineExampleTest, AnUpdateCutShortWhileWritingIsRepeatedBeforeAnythingElse) {
    const std::string persistent = dir.file("player");
    dir.write("player/version.txt", "1.0.0\n");
    dir.write("player/files.txt", read(out("builtin/files.txt")));
    for (const char* file : {"Android/lua/lua_online.bundle", "Android/signed_files.txt", "Android/signed_files.sig"}) {
        dir.write(std::string("player/") + file, read(out("update/") + file));
    }
    auto server = serve(out("update"));
    const auto t = transcriptOf(play(*server, persistent));
    expectInOrder(t, {"scripts of release 1.0.0 started; version.txt says 1.0.0",
                      "update check: the server offers release 1.1.0, this copy has 1.0.0: updating",
                      "update: wrote 5 files, then files.txt, then version.txt (1.1.0); restarting",
                      "scripts of release 1.1.0 started"});
    EXPECT_LT(find(t, "update check:"), find(t, "scripts: ")) << "the update comes before anything else\n" << joined(t);
    expectASession(t, "1.1.0", "Welcome back, tester");
}

// What a kill -9 leaves after any of the update's writes (each file is replaced whole, in the
// order the example writes them) on a fresh installation: the runner never starts scripts older
// than the built-in release, and the next start finishes the update and plays the new release.
TEST_F(OnlineExampleTest, AnUpdateKilledAfterAnyOfItsWritesIsFinishedByTheNextStart) {
    const std::vector<std::string> order = {"Android/lua/lua.bundle",   "Android/lua/lua_online.bundle",
                                            "Android/signed_files.sig", "Android/signed_files.txt",
                                            "data/texts",               "files.txt"};
    auto server = serve(out("update"));
    for (std::size_t written = 0; written <= order.size(); ++written) {
        SCOPED_TRACE("killed after " + std::to_string(written) + " writes");
        const std::string player = "player" + std::to_string(written);
        const std::string persistent = dir.file(player);
        fs::create_directories(persistent);
        for (std::size_t k = 0; k < written; ++k) dir.write(player + "/" + order[k], read(out("update/") + order[k]));
        const std::string output = play(*server, persistent);
        const auto t = transcriptOf(output);
        expectASession(t, "1.1.0", "Welcome back, tester");
        EXPECT_EQ(output.find("are older than the built-in release"), std::string::npos) << output;
        EXPECT_EQ(read(persistent + "/version.txt"), "1.1.0\n");
        const std::string bundle = "/Android/lua/lua_online.bundle";
        EXPECT_EQ(read(persistent + bundle), read(out("update") + bundle));
    }
}

// Docs quote the example's Lua (and the media script's Python): every block after a "<!-- quoted
// from PATH -->" line must be in that file word for word, so what the docs show is what the tests
// run.
TEST(DocsQuoteTest, QuotedLuaBlocksAreInTheFilesTheyNameWordForWord) {
    const std::regex marker("<!-- quoted from ([^ ]+) -->\n```(?:lua|python)\n([\\s\\S]*?)```");
    int quotes = 0;
    for (const auto& entry : fs::directory_iterator(std::string(GC_SOURCE_DIR) + "/docs")) {
        if (entry.path().extension() != ".md") continue;
        const std::string doc = FileSystem::readFile(entry.path().string());
        for (std::sregex_iterator it(doc.begin(), doc.end(), marker), end; it != end; ++it) {
            ++quotes;
            const std::string source = std::string(GC_SOURCE_DIR) + "/" + (*it)[1].str();
            const auto text = FileSystem::tryReadFile(source);
            ASSERT_TRUE(text.has_value()) << entry.path().filename() << " quotes a missing file " << (*it)[1];
            EXPECT_NE(text->find((*it)[2].str()), std::string::npos)
                << entry.path().filename() << ": the block quoted from " << (*it)[1] << " is not in that file:\n"
                << (*it)[2];
        }
    }
    EXPECT_GE(quotes, 3) << "the docs quote the example's files";
    // No page shows Lua of its own: every block is quoted from a file a test runs.
    for (const auto& entry : fs::directory_iterator(std::string(GC_SOURCE_DIR) + "/docs")) {
        if (entry.path().extension() != ".md") continue;
        const std::string name = entry.path().filename().string();
        const std::string doc = FileSystem::readFile(entry.path().string());
        const auto count = [&doc](const std::regex& r) {
            return std::distance(std::sregex_iterator(doc.begin(), doc.end(), r), std::sregex_iterator());
        };
        EXPECT_EQ(count(std::regex("```(lua|python)")), count(marker))
            << name << " has a Lua or Python block that quotes no file";
    }
}

} // namespace
