// Text fields as a player meets them in the runner: a game built by bundletool spawns a form, an
// --input file clicks into its fields and types, and --screenshot shows what was drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

// A status of -1 stands for a command that could not be started or did not end by a normal exit.
struct Result {
    int status = -1;
    std::string output;
};

// Sends stderr into the same pipe as stdout, so `output` holds messages of both kinds and can
// explain a failed check. The pipe is read to its end before it is closed, so the command is never
// left blocked on a full pipe.
Result run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    Result r;
    std::array<char, 512> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    // pclose gives a wait status and not an exit code. The -1 of a failed popen does not count as
    // an exit either, so WIFEXITED turns it and a shell killed by a signal into -1.
    const int raw = pipe ? ::pclose(pipe) : -1;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A white box 400 × 60 with its top-left corner at (x, top) of the 1280 × 720 screen (y down),
// holding a black text of size 32 that fills it; `extra` adds components to the box.
std::string box(const std::string& name, int x, int top, const std::string& text, const std::string& extra) {
    // The anchored position counts from the bottom-left corner of the screen, so the y given from
    // the top is turned over: a top of 100 gives 720 - 100 - 60 = 560 for the lower edge.
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(720 - top - 60) + R"(], "sizeDelta": [400, 60]},
      "components": [{"type": "Image"})" +
           extra + R"(],
      "children": [{"name": "Text", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [-20, 0]},
        "components": [{"type": "Text", "text": ")" +
           text + R"(", "fontSize": 32, "color": [0, 0, 0, 1], "alignment": "left",
                        "pointerTarget": false}]}]})";
}

// A form of two fields, Plain (at 100, 100) and Secret (a password, at 100, 200), beside two
// labels drawn the same way: Word ("secret", at 700, 100) and Stars ("******", at 700, 200).
class TextEntryRunTest : public ::testing::Test {
protected:
    TextEntryRunTest() {
        // The object is left open on purpose: Plain closes it with a brace, Secret adds its
        // contentKind first. The cursor has no width because a drawn one would count as pixels
        // that differ from the label.
        const std::string field = R"(, {"type": "TextInput", "display": "Text", "cursorWidth": 0)";
        const std::string form =
            R"({"name": "Form", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0]},
          "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}], "children": [)" +
            box("Plain", 100, 100, "", field + "}") + "," +
            box("Secret", 100, 200, "", field + R"(, "contentKind": "password"})") + "," +
            box("Word", 700, 100, "secret", "") + "," + box("Stars", 700, 200, "******", "") + "]}";
        dir.write("src/form/Form.template", form);
        dir.write("src/lua/Main.lua",
                  "function Main()\n"
                  "  local layer1 = Engine.GameObject.Find('Canvas').transform:Find('layer1')\n"
                  "  local bundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/form')\n"
                  "  bundle:LoadAsset('Form.template'):Spawn(layer1)\n"
                  "end\n");
        // A constructor cannot use the ASSERT macros, as they return a value-less result, so a
        // failed build is recorded here and the test body still runs.
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(built.status, 0) << built.output;
    }
    // Both display variables are removed, so the run needs no desktop session. The fixed step ties
    // time to frame numbers: 60 frames are about one second, however fast the machine is.
    Result runGame(const std::string& args) {
        return run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " +
                   dir.file("builtin") + " --persistent " + dir.file("p") +
                   " --jvm none --size 1280x720 --fixed-delta 0.016666 " + args);
    }
    std::shared_ptr<bundle::Sprite> picture(const std::string& file) {
        return bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(dir.file(file)));
    }
    // Pixels of two boxes' 400 × 60 that differ by more than a little, and pixels with ink in the first.
    static std::pair<int, int> compare(const bundle::Sprite& p, int ax, int atop, int bx, int btop) {
        // The two counts go back in this order, differing pixels first. Neither box is checked
        // against the picture's edges, so both must lie wholly inside it.
        int differ = 0;
        int ink = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 400; ++x) {
                // Reads the first of a pixel's four bytes. That one channel is enough, since the
                // boxes are white and their text is black. In a picture 1280 wide, (100, 100)
                // starts at byte (100 * 1280 + 100) * 4 = 512400.
                const auto at = [&](int px, int py) {
                    return p.pixels()[(static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width()) +
                                       static_cast<std::size_t>(px)) *
                                      4];
                };
                const int a = at(ax + x, atop + y);
                const int b = at(bx + x, btop + y);
                // Steps of up to 40 out of 255 are let through, so slightly different glyph edges
                // do not count.
                if (std::abs(a - b) > 40) ++differ;
                if (a < 128) ++ink;
            }
        }
        return {differ, ink};
    }

    testsupport::TempDir dir;
};

// Press, release and text share a frame, so the click must give the field its focus before the
// text of that frame arrives. The password comes in two pieces over two frames, which must join to
// six characters to match the six stars.
TEST_F(TextEntryRunTest, TypedTextIsDrawnInItsFieldAndAPasswordFieldShowsOnlyMaskCharacters) {
    dir.write("input.txt", "# into Plain, then into Secret\n"
                           "10 press 300 130\n"
                           "10 release 300 130\n"
                           "10 text \"secret\"\n"
                           "11 press 300 230\n"
                           "11 release 300 230\n"
                           "11 text \"sec\"\n"
                           "12 text \"ret\"\n");
    // The picture is taken two frames after the last input line, on the last frame of the run.
    const Result r = runGame("--frames 14 --input " + dir.file("input.txt") + " --screenshot " + dir.file("form.png") +
                             " --screenshot-frame 14");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto p = picture("form.png");
    ASSERT_EQ(p->width(), 1280);

    // Ink is checked along with the difference because two blank boxes would also be equal. Of the
    // 24000 pixels in a box, at most 19 may differ.
    const auto [plainVsWord, plainInk] = compare(*p, 100, 100, 700, 100);
    EXPECT_GT(plainInk, 300) << "the typed text is drawn";
    EXPECT_LT(plainVsWord, 20) << "as the label with the same text";

    const auto [secretVsStars, secretInk] = compare(*p, 100, 200, 700, 200);
    EXPECT_GT(secretInk, 200);
    EXPECT_LT(secretVsStars, 20) << "the password is drawn as six mask characters";
    // The same field is held against the label with the readable word, so a password drawn openly
    // fails here.
    const auto [secretVsWord, ignored] = compare(*p, 100, 200, 700, 100);
    EXPECT_GT(secretVsWord, 300) << "and not as the word typed";
}

// The 70 frames between the two texts take about 1.17 seconds, which makes them separate typing
// runs. Frame 81 leaves "secret", 82 brings back "secretoops", 83 finds nothing more to redo, and
// 84 leaves "secret" again.
TEST_F(TextEntryRunTest, CtrlZFromAnInputFileUndoesTheLastTypingRun) {
    // "secret", then after more than a second "oops": undone, redone and undone again.
    dir.write("input.txt", "10 press 300 130\n"
                           "10 release 300 130\n"
                           "10 text \"secret\"\n"
                           "80 text \"oops\"\n"
                           "81 key ctrl+z\n"
                           "82 key ctrl+y\n"
                           "83 key ctrl+shift+z\n"
                           "84 key ctrl+z\n");
    const Result r = runGame("--frames 86 --input " + dir.file("input.txt") + " --screenshot " + dir.file("form.png") +
                             " --screenshot-frame 86");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto p = picture("form.png");
    ASSERT_EQ(p->width(), 1280);
    const auto [plainVsWord, plainInk] = compare(*p, 100, 100, 700, 100);
    // One undo too many would empty the field, and this is the check that notices it.
    EXPECT_GT(plainInk, 300);
    EXPECT_LT(plainVsWord, 20) << "the field shows \"secret\" again, as the label does";
}

} // namespace
