// examples/demo end to end: the demo's content as its build script makes it (the build's
// demo_content target: release 1.0.0 built in, release 1.1.0 signed as the update), the real
// demo-server offering the update, and the real gameclient playing headless, in real time, with
// an input file, screenshots and the rendered sound written to a file. The transcript is what
// the scripts print: the lines "demo: FRAME: text".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ChildProcess.h"
#include "apps/DemoServerProcess.h"
#include "platform/bundle/SoundClip.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::DemoServerProcess;
using engine::FileSystem;

const std::string kExample = std::string(GC_SOURCE_DIR) + "/examples/demo";
const std::string kBuilt = std::string(GC_BINARY_DIR) + "/examples/demo";

struct Line {
    long frame;
    std::string text;
};

// The lines the scripts printed, in order.
std::vector<Line> transcriptOf(const std::string& output) {
    std::vector<Line> lines;
    const std::regex line("INFO demo: (\\d+): ([^\n]*)");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        lines.push_back({std::stol((*it)[1]), (*it)[2]});
    }
    return lines;
}

std::string joined(const std::vector<Line>& lines) {
    std::string all;
    for (const Line& l : lines) all += "  " + std::to_string(l.frame) + ": " + l.text + "\n";
    return all;
}

// The index of the first line at or after `from` that contains `text`, or -1.
int find(const std::vector<Line>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].text.find(text) != std::string::npos) return i;
    }
    return -1;
}

// Each text is found on a later line than the one before it.
void expectInOrder(const std::vector<Line>& lines, const std::vector<std::string>& texts) {
    int at = 0;
    for (const std::string& text : texts) {
        const int found = find(lines, text, at);
        ASSERT_GE(found, 0) << "'" << text << "' missing (in this order) from the transcript:\n" << joined(lines);
        at = found + 1;
    }
}

// The number after `prefix` on the first line that has it ("click sound at 0.354 s").
double numberAfter(const std::vector<Line>& lines, const std::string& prefix) {
    for (const Line& l : lines) {
        const auto at = l.text.find(prefix);
        if (at != std::string::npos) return std::atof(l.text.c_str() + at + prefix.size());
    }
    ADD_FAILURE() << "no line with '" << prefix << "' in:\n" << joined(lines);
    return -1;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// ---- pictures and sound ----

using Rgb = std::array<int, 3>;

struct Picture {
    std::shared_ptr<bundle::Sprite> png;
    Rgb at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(png->width()) + static_cast<std::size_t>(x)) * 4;
        return {png->pixels()[i], png->pixels()[i + 1], png->pixels()[i + 2]};
    }
};

Picture picture(const std::string& file) { return {bundle::Sprite::decodePng(file, "", FileSystem::readFile(file))}; }

std::string describe(Rgb c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); }

// The pixel is `want` give or take `tolerance` in each channel.
::testing::AssertionResult near(const Picture& p, int x, int y, Rgb want, int tolerance = 24) {
    const Rgb got = p.at(x, y);
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[static_cast<std::size_t>(c)] - want[static_cast<std::size_t>(c)]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << x << ", " << y << ") is " << describe(got) << ", not about " << describe(want);
        }
    }
    return ::testing::AssertionSuccess();
}

// Channel `strong` (0 red, 1 green, 2 blue) is above both others by `margin`.
::testing::AssertionResult mostly(const Picture& p, int x, int y, int strong, int margin = 40) {
    const Rgb got = p.at(x, y);
    for (int c = 0; c < 3; ++c) {
        if (c != strong && got[static_cast<std::size_t>(strong)] < got[static_cast<std::size_t>(c)] + margin) {
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << describe(got);
        }
    }
    return ::testing::AssertionSuccess();
}

// The rendered sound, 48 kHz stereo, as 16-bit samples.
struct Sound {
    std::vector<std::int16_t> samples;
    // The largest sample (either channel) from `from` to `to` seconds.
    int peak(double from, double to) const {
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * 48000) * 2;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * 48000) * 2);
        int most = 0;
        for (std::size_t i = first; i < last; ++i) most = std::max(most, std::abs(static_cast<int>(samples[i])));
        return most;
    }
};

Sound sound(const std::string& file) {
    const auto clip = bundle::SoundClip::decode(file, "", FileSystem::readFile(file));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    return {clip->decodeSamples()};
}

// ---- the runs ----

// Screen positions of the lobby on the 960 × 540 screen of the input file (pixels, y down).
struct At {
    int x, y;
};
constexpr At slotSun{427, 210}, slotMoon{555, 210}, slotStar{682, 210}, pieceSunHome{682, 352}, pieceMoonHome{427, 352};
constexpr At updateButton{862, 285}, bonusButton{862, 135}, rewardIcon{691, 44}, reconnectButton{480, 325};
const Rgb sunCentre{255, 226, 90}, moonCentre{215, 228, 255}, starCentre{240, 120, 20}, emptySlot{34, 40, 62},
    panel{23, 31, 64};

class DemoGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kBuilt + "/update/version.txt"))
            << "the build makes the demo's content (target demo_content)";
    }

    // The server of the demo, offering release 1.1.0, with a heartbeat every second.
    static std::unique_ptr<DemoServerProcess> serve(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--update", kBuilt + "/update", "--news", kExample + "/news.txt", "--heartbeat",
                                      "1",        "--seconds",        "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<DemoServerProcess>(args);
    }

    // Starts the client against `server`, headless on the input file's 960 × 540 screen, in real
    // time (the server needs wall-clock time to answer); the frame count only bounds the run.
    std::unique_ptr<ChildProcess> start(DemoServerProcess& server, const std::string& input, long frames,
                                        const std::vector<std::pair<std::string, long>>& screenshots,
                                        const std::string& moreConfig = "") {
        const std::string app = dir.file("app");
        std::filesystem::create_directories(app);
        std::ofstream(app + "/config.json")
            << "{\"port\": " << server.tcpPort() << ", \"httpUrl\": \"" << server.httpUrl()
            << "\", \"account\": \"newcomer\", \"requestSeconds\": 3" << moreConfig << "}";
        std::vector<std::string> argv{GAMECLIENT_EXE,
                                      "--builtin",
                                      kBuilt + "/builtin",
                                      "--persistent",
                                      dir.file(player),
                                      "--app-resources",
                                      app,
                                      "--script-key",
                                      kBuilt + "/keys/public.pem",
                                      "--frames",
                                      std::to_string(frames),
                                      "--size",
                                      "960x540",
                                      "--input",
                                      input,
                                      "--audio-out",
                                      dir.file("sound.wav")};
        for (const auto& [name, frame] : screenshots) {
            for (const std::string& arg : {std::string("--screenshot"), dir.file(name),
                                           std::string("--screenshot-frame"), std::to_string(frame)}) {
                argv.push_back(arg);
            }
        }
        return std::make_unique<ChildProcess>(argv);
    }

    static void expectACleanEnd(ChildProcess& client) {
        EXPECT_EQ(client.waitForExit(40000ms), 0) << client.output();
        EXPECT_EQ(client.output().find("ERROR "), std::string::npos) << client.output();
    }

    testsupport::TempDir dir;
    std::string player = "player";  // the persistent folder, in `dir`
};

// The round of play that scripts/demo.sh shows headless (examples/demo/play-round.txt).
TEST_F(DemoGameTest, TheRoundLogsInSolvesThePuzzleCountsTheScoreAndRestartsIntoTheUpdate) {
    auto server = serve();
    auto client =
        start(*server, kExample + "/play-round.txt", 275, {{"box.png", 135}, {"lobby.png", 170}, {"updated.png", 270}});
    expectACleanEnd(*client);
    const std::string& output = client->output();
    const auto t = transcriptOf(output);

    // Start-up, login, lobby.
    expectInOrder(
        t, {"scripts of release 1.0.0 started; version.txt says 1.0.0",
            "resource check: the persistent copy needs nothing", "sound: music bgm_main, sound on (stored \"voice\" 0)",
            "screen shows the login window: Demo Game 演示游戏, account newcomer, release 1.0.0",
            "player clicks Login (click sound at ", "connecting to 127.0.0.1:", "connected; logging in as newcomer",
            "logged in as newcomer: player 1001, level 1, score 0, gold 100; heartbeat every 1 s",
            "screen shows the lobby: newcomer, level 1, score 0, release 1.0.0"});
    for (const char* line :
         {"screen shows the news: Welcome to the demo game! 欢迎! / Drag each piece onto its slot",
          "screen shows the shop: Iron Sword 120, Oak Shield 90, Red Potion 15", "heartbeat 2 answered",
          "the server offers release 1.1.0", "screen shows the Update button: release 1.1.0 is out"}) {
        EXPECT_GE(find(t, line), 0) << line << " missing from:\n" << joined(t);
    }
    // The native bridge: the desktop activity answers when the runner has Java.
    if (output.find("native bridge: the desktop activity runs") != std::string::npos) {
        EXPECT_GE(find(t, "native bridge: the activity's Echo answered 'hello from Lua 你好'"), 0) << joined(t);
    } else {
        EXPECT_GE(find(t, "native bridge: Echo failed: no current activity"), 0) << joined(t);
    }

    // The puzzle, the score counted up, the sound switch, the bonus, leaving and reconnecting.
    expectInOrder(t, {"player drops Sun 太阳 on the Sun 太阳 slot",
                      "screen shows Sun 太阳 in its slot (sprite piece_sun.png): 1 of 3 matched",
                      "score now 100, rank 1",
                      "score: counting from 0 to 100",
                      "player drops Moon 月亮 on the Star 星星 slot",
                      "screen shows Moon 月亮 back in its place: no match",
                      "player drops Moon 月亮 on the Moon 月亮 slot",
                      "2 of 3 matched",
                      "player drops Star 星星 on the Star 星星 slot",
                      "3 of 3 matched",
                      "screen shows confetti over the solved puzzle",
                      "screen shows the puzzle solved",
                      "player switches the sound off",
                      "screen shows the sound switch off; stored \"voice\" is 1",
                      "player switches the sound on",
                      "screen shows the sound switch on; stored \"voice\" is 0",
                      "player clicks Bonus",
                      "score now 350, rank 1",
                      "score: counting from 300 to 350",
                      "player clicks Leave",
                      "goodbye: See you soon!",
                      "disconnected after the goodbye",
                      "screen shows a message: You left 已离开: See you soon! · Reconnect to play on",
                      "player clicks Reconnect",
                      "logged in as newcomer: player 1001, level 1, score 350",
                      "screen shows the lobby again"});
    // One count at a time, each to the score of its start: the label ends at 350 before the update.
    expectInOrder(t, {"score: counting from 0 to 100", "screen shows the score 100", "screen shows the score 350",
                      "player clicks Update"});
    // The framework's own lines for the drops: three matches and the one that did not fit.
    EXPECT_EQ(count(output, "INFO 信息匹配成功\n"), 3u) << output;
    EXPECT_EQ(count(output, "INFO 信息匹配失败\n"), 1u) << output;
    EXPECT_LT(output.find("INFO 信息匹配成功\n"), output.find("player drops Sun"))
        << "the drop is compared before the end of the drag";

    // The hot update: downloaded with sendGet, written (version.txt last), the restart, release 1.1.0.
    expectInOrder(t, {"player clicks Update", "update: 3 of the 14 files of release 1.1.0 differ from this copy",
                      "update: downloaded Android/lua/lua_demo.bundle", "update: downloaded Android/signed_files.sig",
                      "update: downloaded Android/signed_files.txt",
                      "update: wrote 3 files, then files.txt, then version.txt (1.1.0)", "goodbye: See you soon!",
                      "restarting into release 1.1.0", "scripts of release 1.1.0 started; version.txt says 1.1.0",
                      "logging in again after the update", "logged in as newcomer: player 1001, level 1, score 350",
                      "the server offers release 1.1.0: this copy (1.1.0) is current",
                      "screen shows the lobby: newcomer, level 1, score 350, release 1.1.0"});
    EXPECT_EQ(output.find("not used ("), std::string::npos) << "every downloaded script passed the signature check\n"
                                                            << output;
    EXPECT_EQ(find(t, "failed their signature check"), -1) << joined(t);
    EXPECT_EQ(FileSystem::readFile(dir.file("player/version.txt")), "1.1.0\n");
    EXPECT_EQ(FileSystem::readFile(dir.file("player/Android/lua/lua_demo.bundle")),
              FileSystem::readFile(kBuilt + "/update/Android/lua/lua_demo.bundle"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("player/update-staging")))
        << "the staged update goes once it is installed";

    // The message over the lobby after leaving: its Reconnect button, the dimmed lobby beneath.
    const Picture box = picture(dir.file("box.png"));
    EXPECT_TRUE(mostly(box, reconnectButton.x, reconnectButton.y, 2));
    EXPECT_FALSE(mostly(box, updateButton.x, updateButton.y, 1, 80))
        << "the lobby's Update button lies under the dark veil";
    // The lobby of release 1.0.0 once the round is played: each slot shows its piece's sprite,
    // the pieces are gone from below, the buttons and the reward icon show.
    const Picture lobby = picture(dir.file("lobby.png"));
    EXPECT_TRUE(near(lobby, slotSun.x, slotSun.y, sunCentre)) << "the Sun slot shows the sun";
    EXPECT_TRUE(near(lobby, slotMoon.x, slotMoon.y, moonCentre)) << "the Moon slot shows the moon";
    EXPECT_TRUE(near(lobby, slotStar.x, slotStar.y, starCentre)) << "the Star slot shows the star";
    EXPECT_TRUE(near(lobby, pieceSunHome.x, pieceSunHome.y, panel)) << "the sun piece has left its place";
    EXPECT_TRUE(mostly(lobby, updateButton.x, updateButton.y, 1)) << "the Update button is green";
    EXPECT_TRUE(mostly(lobby, bonusButton.x, bonusButton.y, 2)) << "the Bonus button is blue";
    EXPECT_TRUE(mostly(lobby, rewardIcon.x, rewardIcon.y, 0)) << "the reward icon is there";
    // Between the news and the puzzle the world shows through: the sky, half way down its gradient.
    EXPECT_TRUE(near(lobby, 322, 250, {40, 62, 107}, 12)) << "the sky behind the lobby";
    EXPECT_GE(find(t, "screen shows the reward falling onto the hills and bouncing"), 0) << joined(t);
    EXPECT_GE(find(t, "screen shows the world behind the windows: a kite over the hills, the camera following it"), 0)
        << joined(t);
    // Release 1.1.0's lobby is a fresh one: empty slots, the pieces at home, no Update button.
    const Picture updated = picture(dir.file("updated.png"));
    EXPECT_TRUE(near(updated, slotSun.x, slotSun.y, emptySlot));
    EXPECT_TRUE(near(updated, pieceSunHome.x, pieceSunHome.y, sunCentre));
    EXPECT_TRUE(near(updated, pieceMoonHome.x, pieceMoonHome.y, moonCentre));
    EXPECT_FALSE(mostly(updated, updateButton.x, updateButton.y, 1)) << "no update is offered any more";

    // The sound: the click of Login stands out of the music; while the sound is off, silence.
    const Sound heard = sound(dir.file("sound.wav"));
    const double login = numberAfter(t, "player clicks Login (click sound at ");
    EXPECT_GT(heard.peak(login, login + 0.06), 9000) << "the click at " << login << " s";
    EXPECT_LT(heard.peak(login - 0.15, login - 0.005), 5000) << "before it, only the music";
    EXPECT_GT(heard.peak(login - 0.15, login - 0.005), 300) << "which plays";
    const double off = numberAfter(t, "player switches the sound off (at ");
    const double on = numberAfter(t, "player switches the sound on (at ");
    ASSERT_GT(on - off, 0.12);
    EXPECT_LT(heard.peak(off + 0.08, on - 0.005), 30) << "the music stops while the sound is off";
    EXPECT_GT(heard.peak(on, on + 0.06), 9000) << "switching it on clicks";

    server->stop();
    const std::string& log = server->process().output();
    for (const char* line :
         {"login 'newcomer' (client 1.0.0)", "login 'newcomer' (client 1.1.0)", "http GET /news -> 200",
          "http GET /update/Android/lua/lua_demo.bundle -> 200", "closed (goodbye)"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// The server goes away under the lobby: a message with a Reconnect button. Reconnecting fails
// while it is down and works once it is back on its port.
TEST_F(DemoGameTest, ALostConnectionShowsAMessageAndReconnectWorksOnceTheServerIsBack) {
    dir.write("input.txt", "16 press 480 356\n17 release 480 356\n"     // Login
                           "110 press 480 345\n111 release 480 345\n"   // Reconnect, the server down
                           "200 press 480 345\n201 release 480 345\n");  // Reconnect, the server back
    auto server = serve();
    const int port = server->tcpPort();
    auto client = start(*server, dir.file("input.txt"), 230, {{"lost.png", 100}});
    ASSERT_TRUE(client->waitForOutput("screen shows the lobby: ", 10000ms)) << client->output();
    server->stop();
    ASSERT_TRUE(client->waitForOutput("cannot be reached", 10000ms)) << client->output();
    auto again = serve({"--tcp-port", std::to_string(port)});
    expectACleanEnd(*client);
    const auto t = transcriptOf(client->output());
    expectInOrder(
        t, {"logged in as newcomer: player 1001", "screen shows the lobby: ", "the connection to the server was lost",
            "screen shows a message: Connection lost 连接已断开: The server closed the connection.",
            "player clicks Reconnect", "cannot connect to 127.0.0.1:" + std::to_string(port) + " (socket error 111)",
            "message says: the server at 127.0.0.1:" + std::to_string(port) +
                " cannot be reached (socket error 111) · 无法连接",
            "player clicks Reconnect", "connected; logging in as newcomer", "logged in as newcomer: player 1001",
            "screen shows the lobby again"});
    EXPECT_TRUE(mostly(picture(dir.file("lost.png")), reconnectButton.x, reconnectButton.y, 2))
        << "the message's Reconnect button";
}

// The update killed with SIGKILL between its steps (the config's "stopUpdateAfter" holds it there),
// then the game started again: an update staged whole is finished before anything else and the
// game restarts into release 1.1.0, without a false word about signatures; a download cut short is
// cleared away and release 1.0.0 plays on. Either way update-staging/ is gone.
TEST_F(DemoGameTest, AnUpdateKilledBetweenItsStepsIsFinishedOrClearedAtTheNextStart) {
    const struct {
        int step;
        const char* stoppedAfter;
        const char* atTheNextStart;  // empty: the staged update is finished
    } cases[] = {
        {2, "update-staging/Android/lua/lua_demo.bundle",
         "update: removed a download that was cut short (update-staging/)"},
        {5, "update-staging/version.txt", ""},
        {6, "Android/lua/lua_demo.bundle", ""},
        {8, "Android/signed_files.txt", ""}, // the new scripts and their signed lists in place, the old lists
        {9, "files.txt", ""},
        {10, "version.txt", "update: release 1.1.0 was installed; removed update-staging/"},
    };
    dir.write("click-update.txt", "16 press 480 356\n17 release 480 356\n"   // Login
                                  "150 move 862 307\n150 press 862 307\n151 release 862 307\n");  // Update
    dir.write("nothing.txt", "");
    auto server = serve();
    for (const auto& c : cases) {
        SCOPED_TRACE("stopped after step " + std::to_string(c.step));
        player = "player-" + std::to_string(c.step);
        auto first =
            start(*server, dir.file("click-update.txt"), 1200, {}, ", \"stopUpdateAfter\": " + std::to_string(c.step));
        const std::string stopped =
            "update: stopped after step " + std::to_string(c.step) + " (" + c.stoppedAfter + ")";
        ASSERT_TRUE(first->waitForOutput(stopped, 30000ms)) << first->output();
        first.reset();  // SIGKILL, as the destructor does

        auto again = start(*server, dir.file("nothing.txt"), 150, {});
        expectACleanEnd(*again);
        const auto t = transcriptOf(again->output());
        const std::string persistent = dir.file(player);
        if (std::string(c.atTheNextStart).empty() || c.step == 10) {
            if (c.step == 10) {
                expectInOrder(t, {"scripts of release 1.1.0 started; version.txt says 1.1.0", c.atTheNextStart,
                                  "screen shows the login window: Demo Game 演示游戏, account newcomer, release 1.1.0"});
            } else {
                expectInOrder(
                    t, {"scripts of release ",
                        "update: finishing the update to release 1.1.0 that was cut short (3 files staged)",
                        "update: wrote 3 files, then files.txt, then version.txt (1.1.0); removed update-staging/",
                        "restarting into release 1.1.0", "scripts of release 1.1.0 started; version.txt says 1.1.0",
                        "screen shows the login window: Demo Game 演示游戏, account newcomer, release 1.1.0"});
            }
            EXPECT_EQ(FileSystem::readFile(persistent + "/version.txt"), "1.1.0\n");
            EXPECT_EQ(FileSystem::readFile(persistent + "/files.txt"),
                      FileSystem::readFile(kBuilt + "/update/files.txt"));
            EXPECT_EQ(FileSystem::readFile(persistent + "/Android/lua/lua_demo.bundle"),
                      FileSystem::readFile(kBuilt + "/update/Android/lua/lua_demo.bundle"));
            // Before the update is finished a new bundle may lie beside the old signed list, and the
            // runner takes the built-in copy; after it, every script is signed.
            const std::string& output = again->output();
            EXPECT_EQ(output.find("not used (", output.find("scripts of release 1.1.0 started")), std::string::npos)
                << output;
        } else {
            expectInOrder(t, {"scripts of release 1.0.0 started; version.txt says 1.0.0", c.atTheNextStart,
                              "screen shows the login window: Demo Game 演示游戏, account newcomer, release 1.0.0"});
            EXPECT_FALSE(std::filesystem::exists(persistent + "/Android/lua/lua_demo.bundle"))
                << "nothing was installed";
        }
        EXPECT_EQ(find(t, "failed their signature check"), -1) << joined(t);
        EXPECT_EQ(find(t, "was cut short; it is offered again"), -1) << joined(t);
        EXPECT_FALSE(std::filesystem::exists(persistent + "/update-staging"));
        EXPECT_EQ(FileSystem::readFile(persistent + "/settings.json").find("refused"), std::string::npos)
            << "no release refused";
    }
}

} // namespace
