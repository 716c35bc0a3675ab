// bundletool building clips and state graphs: what reads and names what exists is packed; a
// fault is a build error naming the file and the line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BuildError.h"
#include "BundleBuilder.h"
#include "TestMedia.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/StateGraph.h"
#include "support/TempDir.h"

namespace {

using bundletool::BundleBuilder;

// Builds two bundles and loads the clip and the graph back from one of them. A BuildError from
// run() is not caught here, so it fails the test.
TEST(ClipBuildTest, ClipsAndGraphsThatReadArePacked) {
    testsupport::TempDir src;
    testsupport::TempDir out;
    src.write("art/coin_0.png", testmedia::png(4, 4));
    src.write("art/coin_1.png", testmedia::png(4, 4));
    // The clip lies in bundle motion but takes its sprites from bundle art, which is what "from
    // art" says; coin_0 and coin_1 are the two images written above, named without their
    // extension.
    src.write("motion/spin.clip",
              "end repeat\nframes Panel/Icon:Image.sprite 12 from art\ncoin_0 coin_1\n"
              "curve UiTransform.anchoredPosition.y cubic\n0 0\n0.5 20\n"
              "steps Text.text\n0 \"one\"\n0.1 two\n");
    // State still plays nothing, while spinning plays the clip spin, found in the graph's own
    // bundle by its file name without the extension.
    src.write("motion/coin.states",
              "signal flip\nstate still\nstate spinning spin\nfrom still to spinning when flip\n");
    BundleBuilder(src.path(), out.file("res"), "1.0.0").run();
    const auto motion = bundle::AssetBundle::loadFromFile(out.file("res/data/motion"));
    ASSERT_NE(motion, nullptr);
    const auto clip = motion->loadAsset<bundle::MotionClip>("spin");
    ASSERT_NE(clip, nullptr);
    // The frames line and the steps line each give a step track. The cubic curve is the third
    // track of the clip and is not counted here.
    EXPECT_EQ(clip->stepTracks().size(), 2u);
    EXPECT_NE(motion->loadAsset<bundle::StateGraph>("coin"), nullptr);
}

TEST(ClipBuildTest, AFaultIsABuildErrorNamingTheFileAndLine) {
    const struct {
        const char* label;
        std::map<std::string, std::string> files;
        const char* expected;
    } cases[] = {
        {"keys out of order",
         {{"m/a.clip", "curve Transform.localScale.x\n0 1\n0.5 2\n0.2 3\n"}},
         "m/a.clip:4: the key at 0.2 s follows one at 0.5 s"},
        {"no such property",
         {{"m/a.clip", "\ncurve Transform.localPositon.x\n0 0\n"}},
         "m/a.clip:2: Transform has no property localPositon that clips write (it has localPosition, "
         "localEulerAngles, localScale, position)"},
        {"no such component",
         {{"m/a.clip", "curve Sprite.color.a\n0 0\n"}},
         "m/a.clip:1: clips write no component Sprite"},
        {"no such part",
         {{"m/a.clip", "curve Image.color.w\n0 0\n"}},
         "m/a.clip:1: Image.color has no part w (it has r, g, b and a)"},
        {"a curve on a text",
         {{"m/a.clip", "curve Text.text\n0 0\n"}},
         "m/a.clip:1: Text.text is a text: it takes steps"},
        {"a flag stepped to a number",
         {{"m/a.clip", "steps GameObject.active\n0 1\n"}},
         "m/a.clip:2: a flag steps to true or false, not \"1\""},
        {"a frame that is not there",
         {{"m/a.clip", "frames Image.sprite 10\ncoin_0\n"}},
         "m/a.clip:2: no sprite coin_0 in bundle m"},
        {"a graph playing a missing clip",
         {{"m/g.states", "state idle\nstate walk walk\n"}},
         "m/g.states:2: state walk plays walk, but bundle m holds no clip walk"},
        {"a graph that does not read",
         {{"m/g.states", "state idle\nfrom idle to run when go\n"}},
         "m/g.states:2: there is no state run"},
    };
    for (const auto& c : cases) {
        // Fresh directories for each case, so that no faulty file of an earlier one can stop the
        // next build.
        testsupport::TempDir src;
        testsupport::TempDir out;
        for (const auto& [path, content] : c.files) src.write(path, content);
        try {
            BundleBuilder(src.path(), out.file("res"), "1.0.0").run();
            // Reached only when run() returns normally. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.label << " was built";
        } catch (const bundletool::BuildError& e) {
            // A search and not an equality, so the message may carry more text around the expected
            // part.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.label << ": " << e.what();
        }
    }
}

} // namespace
