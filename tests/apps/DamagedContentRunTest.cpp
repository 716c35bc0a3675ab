// Damaged content and large numbers as a game meets them through the real runner: sound files cut
// short, a hundred thousand windows. Whatever does not load is refused; nothing crashes or hangs.
#include <gtest/gtest.h>

#include <string>

#include "TestMedia.h"
#include "apps/ChildProcess.h"
#include "apps/ScriptedGame.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::ScriptedGame;

// Makes a template with a single SoundSource. Both texts go in unescaped, so they must hold
// nothing that JSON would need escaped.
std::string soundTemplate(const std::string& name, const std::string& clip, bool loop) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "SoundSource", "clip": {"asset": ")" + clip +
           R"("}, "loop": )" + (loop ? "true" : "false") + "}]}";
}

TEST(DamagedContentRunTest, SoundFilesCutShortPlayNothingAndTheGameGoesOn) {
    const std::string wav = testmedia::wav(2, 48000, 48000);
    const std::string ogg = testmedia::ogg(2, 48000, 48000);
    // Long enough to be streamed while it plays.
    const std::string longOgg = testmedia::ogg(2, 48000, 48000 * 12);
    // The line is printed only 500 frames after the sounds were started, so finding it shows that
    // the frames went on past the damaged clips.
    ScriptedGame::Files files{{"lua/Main.lua", R"(
local names = {'wav_header', 'wav_half', 'wav_odd', 'ogg_100', 'ogg_half', 'long_half'}
function Main()
  local am = AudioManager.instance
  coroutine.start(function()
    coroutine.step(2)
    for _, name in ipairs(names) do am:PlayAudio(name) end
    am:PlayBackAudio('long_half')
    coroutine.step(500)
    print('frames went on: ' .. Engine.Time.frameCount)
    Engine.Application.Quit()
  end)
end
)"}};
    // The cuts fall at different places: 44 bytes leave just the WAV header, 44 + 4 × 1000 + 3 =
    // 4047 bytes stop three bytes into a four-byte stereo sample, and the halves break off in the
    // middle of the file.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } clips[] = {
        {"wav_header", "clip.wav", wav.substr(0, 44)},
        {"wav_half", "clip.wav", wav.substr(0, wav.size() / 2)},
        {"wav_odd", "clip.wav", wav.substr(0, 44 + 4 * 1000 + 3)},
        {"ogg_100", "clip.ogg", ogg.substr(0, 100)},
        {"ogg_half", "clip.ogg", ogg.substr(0, ogg.size() / 2)},
        {"long_half", "clip.ogg", longOgg.substr(0, longOgg.size() / 2)},
    };
    for (const auto& c : clips) {
        files[std::string(c.name) + "/" + c.file] = c.bytes;
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
        const bool loop = std::string(c.name) == "long_half";
        files[std::string(c.name) + "/" + c.name + ".template"] = soundTemplate(c.name, stem, loop);
    }
    // bundletool would refuse these clips; the game meets them as a damaged download would bring them.
    ScriptedGame game(files, "1.0.0", ScriptedGame::ContentChecks::skip);
    // The script quits by itself after a little over 500 frames; the limit of 700 ends a run in
    // which it does not get that far.
    ChildProcess run(
        game.command({"--frames", "700", "--fixed-delta", "0.016666", "--audio-out", game.dir().file("out.wav")}));
    const auto status = run.waitForExit(60s);
    // Only the presence of a status is checked, not its value: none means that the deadline passed
    // or a signal ended the program.
    ASSERT_TRUE(status.has_value()) << "the run hung or crashed:\n" << run.output();
    EXPECT_NE(run.output().find("INFO frames went on: "), std::string::npos) << run.output();
}

TEST(DamagedContentRunTest, AHundredThousandWindowsAllStartShowAndGo) {
    // The script reports only after the last OnShow. It destroys each layer's children from the
    // highest index down, so the indexes still to come stay valid, and lets two frames pass before
    // it counts again.
    ScriptedGame game(ScriptedGame::Files{
        {"tippanel/TipPanel.template",
         R"({"name": "TipPanel", "transform": {"type": "UiTransform", "sizeDelta": [200, 100]},
             "components": [{"type": "Image"}]})"},
        {"lua/Main.lua", R"(
local count = {}
function uiFuncCall(event) count[event] = (count[event] or 0) + 1 end
local function report(when)
  print(string.format('%s: %d started, %d shown, %d destroyed, %d in layer1', when, count.Start or 0, count.OnShow or 0,
                      count.OnDestroy or 0, Engine.GameObject.Find('Canvas/layer1').transform.childCount))
end
function Main()
  for i = 1, 100000 do UIManager.instance:CreateWindow('TipPanel', i % 3) end
  coroutine.start(function()
    while (count.OnShow or 0) < 100000 do coroutine.step() end
    report('all up')
    for _, name in ipairs({'layer1', 'layer2', 'layer3'}) do
      local layer = Engine.GameObject.Find('Canvas/' .. name).transform
      for i = layer.childCount - 1, 0, -1 do Engine.Object.Destroy(layer:GetChild(i).gameObject) end
    end
    coroutine.step(2)
    report('all gone')
    Engine.Application.Quit()
  end)
end
)"}});
    // The frame limit also bounds the script's waiting loop: if one window were never shown, the
    // run would end without the lines looked for below.
    ChildProcess run(game.command({"--frames", "200", "--fixed-delta", "0.016666"}));
    ASSERT_EQ(run.waitForExit(120s), 0) << run.output();
    const std::string& out = run.output();
    // For i from 1 to 100000, i % 3 is 1 in 33334 cases and 0 or 2 in 33333 each; layer1 gets one
    // of the smaller shares.
    for (const char* line : {"INFO all up: 100000 started, 100000 shown, 0 destroyed, 33333 in layer1\n",
                             "INFO all gone: 100000 started, 100000 shown, 100000 destroyed, 0 in layer1\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

} // namespace
