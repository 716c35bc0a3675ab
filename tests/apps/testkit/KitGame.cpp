/*
 * Builds a small game's source tree on disk and runs the game client against it. The templates are
 * JSON put together from strings and the scripts are Lua text, and they go through write into the
 * game folder of the temporary directory. The constructor leaves a complete, playable tree, so a
 * test can run it at once or first replace single files. Runs go through the shell and come back
 * as an exit status with the printed output.
 */
#include "apps/testkit/KitGame.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "TestMedia.h"

namespace kittest {

namespace {

// Anchors and pivot are 0, so x and y place the node's lower left corner in its parent. Buy at
// (100, 420) sized 200 x 100 has its centre at (200, 470), which is 250 below the top of a 720
// high design and (100, 125) on the half-size screen. The components and children are pasted in as
// they are, so the caller supplies valid JSON with its commas.
std::string node(const std::string& name, int x, int y, int w, int h, const std::string& components,
                 const std::string& children = "") {
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )" +
           R"("anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(]}, "components": [)" + components +
           R"(], "children": [)" + children + "]}";
}

std::string shop(const std::string& rgb) {
    // The label starts as a fixed "100" to agree with Game.gold; the script first writes it when
    // Buy is clicked.
    const std::string text = R"({"type": "Text", "text": "100", "fontSize": 40, "color": [1, 1, 1, 1]})";
    // The input's display names the child Text, which stretches over the field and is 20 narrower,
    // so 380 wide.
    const std::string field = node(
        "Name", 100, 200, 400, 60, R"({"type": "Image"}, {"type": "TextInput", "display": "Text", "maxLength": 12})",
        R"({"name": "Text", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], )"
        R"("sizeDelta": [-20, 0]}, "components": [{"type": "Text", "fontSize": 24, "alignment": "left", )"
        R"("color": [0, 0, 0, 1], "pointerTarget": false}]})");
    // The panel fills its parent. The rgb text must be three numbers with commas, since the alpha
    // of 1 is appended to it.
    return R"({"name": "Shop", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], )"
           R"("sizeDelta": [0, 0]}, "components": [{"type": "Image", "color": [)" +
           rgb + R"(, 1]}], "children": [)" +
           node("Buy", 100, 420, 200, 100, R"({"type": "Image"}, {"type": "Button", "colors": {"fadeSeconds": 0}})") +
           "," +
           node("Broken", 900, 420, 200, 100,
                R"({"type": "Image"}, {"type": "Button", "colors": {"fadeSeconds": 0}})") +
           "," + node("Gold", 500, 420, 300, 100, text) + "," +
           node("Lucky", 900, 100, 300, 100, R"({"type": "Text", "text": "", "fontSize": 40, "color": [1, 1, 0, 1]})") +
           "," + field + "]}";
}

// A tenth of a second of a 440 Hz tone.
std::string tone() {
    std::vector<std::int16_t> samples;
    // 440 Hz over 4800 samples is 44 whole cycles, and the peak of 12000 stays well inside 16
    // bits.
    for (int i = 0; i < 4800; ++i)
        samples.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 48000.0)));
    return testmedia::wav(1, 48000, samples);
}

} // namespace

KitGame::KitGame() {
    setBackground("0.3, 0.3, 0.3");
    write("click/beep.wav", tone());
    write("click/click.template",
          R"({"name": "click", "components": [{"type": "SoundSource", "clip": {"asset": "beep"}, )"
          R"("loop": false, "volume": 1.0, "playAtStart": false}]})");
    // Main hands over to the module tap.Game, so a test that requires the same module can read and
    // change Game.gold.
    write("lua/Main.lua", "local Game = require \"tap.Game\"\nfunction Main() Game.start() end\n");
    // Tests rely on this text: the Broken handler must stay on its fifteenth line, and "Game.gold
    // - 10" is searched for and replaced.
    write("lua/tap/Game.lua", R"(local Game = {gold = 100}
function Game.start()
    local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
    local data = Engine.Application.streamingAssetsPath .. "/data/"
    local click = Engine.AssetBundle.Open(data .. "click"):LoadAsset("click.template"):Spawn(nil)
        :GetComponent("SoundSource")
    local shop = Engine.AssetBundle.Open(data .. "shop"):LoadAsset("Shop.template"):Spawn(layer1)
    local gold = shop.transform:Find("Gold"):GetComponent("Text")
    shop.transform:Find("Lucky"):GetComponent("Text").text = tostring(math.random(1000))
    shop.transform:Find("Buy"):GetComponent("Button"):AddClickListener(function()
        Game.gold = Game.gold - 10
        gold.text = tostring(Game.gold)
        click:Play()
    end)
    shop.transform:Find("Broken"):GetComponent("Button"):AddClickListener(function() Game.nothing() end)
end
return Game
)");
}

testsupport::CommandResult KitGame::gameclient(const std::string& words) const {
    // Error output is joined to normal output, so tests search one string. The words pass through
    // the shell, so an option with a space needs its own quotes.
    return testsupport::runShellCommand(std::string(GAMECLIENT_EXE) + " " + words + " 2>&1");
}

testsupport::CommandResult KitGame::test(const std::string& options) const {
    // The options follow the default size, so a test can add a second --size after it.
    return gameclient("test " + root() + " --size 640x360 " + options);
}

// Writes the whole template again; a run started afterwards sees the new colour.
void KitGame::setBackground(const std::string& rgb) const { write("shop/Shop.template", shop(rgb)); }

} // namespace kittest
