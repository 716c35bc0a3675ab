// Writes the fuzz target's seed corpus (small valid bundles of every asset kind) and empties its
// working folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "TestMedia.h"
#include "platform/bundle/BundleWriter.h"

namespace {

// Binary mode keeps the bundle's bytes as they are on every platform, and the temporary stream
// closes the file before the function returns. The folder must exist already, as a stream creates
// a file but not its directory.
void write(const std::filesystem::path& dir, const std::string& name, const bundle::BundleWriter& writer) {
    std::ofstream(dir / name, std::ios::binary) << writer.toBytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bundle_fuzz_seeds SEED_DIR WORK_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // The fuzzer adds what it finds to the working folder; each run starts from the seeds alone.
    std::filesystem::remove_all(argv[2]);
    // Removing the folder took the directory itself away, so it is made again, empty. The seed
    // folder is not emptied: seeds of the same name are just overwritten.
    std::filesystem::create_directories(argv[2]);

    bundle::BundleWriter atlas("fuzz");
    atlas.add("icon_gold.png", testmedia::png(3, 2));
    atlas.add("Main.lua.bytes", "print('x')");
    write(dir, "atlas", atlas);

    // The template uses only component and transform types that BundleFuzz.cpp registers, and its
    // sprite names a bundle and an asset that this very bundle provides.
    bundle::BundleWriter window("fuzz");
    window.add("Panel.template",
               R"({"name": "P", "layer": 5, "transform": {"type": "UiTransform", "position": [1, 2, 3]},
        "components": [{"type": "Image", "sprite": {"bundle": "fuzz", "asset": "icon_gold"}}],
        "children": [{"name": "C", "active": false, "components": [{"type": "Text", "text": "t"}]}]})");
    window.add("icon_gold.png", testmedia::png(2, 2));
    write(dir, "window", window);

    // Here the clip reference gives no bundle, unlike the sprite above. The sounds stay tiny: 64
    // frames at 8000 Hz last 8 ms, 800 frames a tenth of a second.
    bundle::BundleWriter sound("fuzz");
    sound.add("sound.template",
              R"({"name": "s", "components": [{"type": "SoundSource", "clip": {"asset": "click"}}]})");
    sound.add("click.wav", testmedia::wav(1, 8000, 64));
    sound.add("bgm.ogg", testmedia::ogg(1, 8000, 800));
    write(dir, "sound", sound);

    bundle::BundleWriter motion("fuzz");
    motion.add("walk.clip",
               "end back-and-forth\nlength 1\ncurve Panel/Icon:Image.color.a cubic\n0 0\n0.5 1 cubic 2 -1\n1 0\n"
               "steps Text.text\n0 \"one\"\n0.5 two\nframes Image.sprite 8 from fuzz\nicon_gold icon_gold\n"
               "event 0.25 Step 3\n");
    // Both idle and run name walk, the clip added above, and the conditions use each declared
    // input: speed, on and jump.
    motion.add("hero.states",
               "number speed 0\nsignal jump\nflag on true\nstate idle walk\nstate run walk speed 2 end repeat\n"
               "first idle\nfrom idle to run when speed > 0.1 and on fade 0.2 interrupt both\n"
               "from any to end when jump\nfrom run to idle after 1.5\n");
    write(dir, "motion", motion);

    bundle::BundleWriter manifest("data");
    manifest.add("BundleManifest", R"({"bundles": [{"name": "a", "dependencies": ["b"]}, {"name": "b"}]})");
    write(dir, "manifest", manifest);
    // A bundle without assets gives the target's loop over asset names nothing to visit.
    write(dir, "empty", bundle::BundleWriter("empty"));
    return 0;
}
