/*
 * Builds content trees into bundle folders and reads the results back, so that the writing side
 * (BundleBuilder, Commands) is checked against the runtime's own readers such as AssetBundle,
 * BundleManifest and SignedFileList. Tests either run BundleBuilder directly and meet a BuildError
 * as an exception, or go through runTool() and check the exit status and the printed text. The
 * fixture gives each test its own temporary folder, in which out() is the build's target. Small
 * trees for faulty or special input are written into a second TempDir. Signing tests depend on
 * order: keygen, then build, then sign.
 */
#include "BundleBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "BuildError.h"
#include "Commands.h"
#include "TestMedia.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/SoundClip.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Digest.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/SignedFileList.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TextFile.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/ScriptComponent.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using bundletool::BundleBuilder;

namespace {

using Names = std::vector<std::string>;
// Shared by many tests as input, so expected names, counts and sizes below follow its content:
// adding a folder or script there changes the layout, file list and manifest expectations.
const std::string sampleTree = std::string(GC_SOURCE_DIR) + "/tests/fixtures/content-tree";

// Gives the whole file as one string, so that comparisons are of exact bytes, line ends included.
std::string read(const std::string& path) { return engine::FileSystem::readFile(path); }

// std::getline drops the "\n" and gives no empty line after a final one: "a\nb\n" becomes two
// entries. A "\r" would stay at the end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// googletest constructs a new fixture for each test, so no build, key or log carries over from one
// test to the next.
class BundleToolTest : public ::testing::Test {
protected:
    // Only names the folder; the build creates it. Tests of refused builds rely on this when they
    // check that out() does not exist.
    std::string out() const { return outDir.file("res"); }
    void buildSampleTree() { BundleBuilder(sampleTree, out(), "1.2.3").run(); }
    // Takes a path below out(), such as "data/common". EXPECT is used because googletest's ASSERT
    // macros return without a value and so do not compile in a function that returns one; after a
    // failure the caller receives the null pointer.
    std::shared_ptr<bundle::AssetBundle> open(const std::string& relative) {
        auto b = bundle::AssetBundle::loadFromFile(out() + "/" + relative);
        EXPECT_NE(b, nullptr) << relative;
        return b;
    }

    // Declared before outDir, so it is constructed first and still exists while the temporary
    // folder is being destroyed.
    testsupport::LogCapture log;
    testsupport::TempDir outDir;
};

// ---- the sample content tree (tests/fixtures/content-tree) ----

TEST_F(BundleToolTest, TheSampleTreeBuildsTheResourceLayout) {
    buildSampleTree();
    Names files;
    for (const auto& e : fs::recursive_directory_iterator(out())) {
        // Folders are passed over, and generic_string() gives "/" as separator, the form in which
        // the expected names are written.
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), out()).generic_string());
    }
    // Directory iteration has no set order. The sort is by byte value, which puts "Android" before
    // "data" and "lua.bundle" before "lua_net_proto.bundle", since "." is less than "_"; the
    // expected list has to keep that order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Names{"Android/Android", "Android/lua/lua.bundle", "Android/lua/lua_net_proto.bundle",
                            "Android/lua/lua_ui.bundle", "data/atlas_main", "data/bgm_main", "data/common", "data/data",
                            "data/shoppanel", "data/sound_click", "data/ui_main", "files.txt", "version.txt"}));
    EXPECT_EQ(read(out() + "/version.txt"), "1.2.3\n");
}

TEST_F(BundleToolTest, FileListNamesEveryFileWithItsDigestAndSize) {
    buildSampleTree();
    const auto list = lines(read(out() + "/files.txt"));
    // Four files under Android and seven under data make 11. The layout test finds 13, the other
    // two being files.txt and version.txt.
    ASSERT_EQ(list.size(), 11u);
    for (const auto& line : list) {
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        // One check covers both separators: if the first is missing, first is npos, first + 1
        // wraps to 0, and the second search fails as well.
        ASSERT_NE(second, std::string::npos) << line;
        const std::string bytes = read(out() + "/" + line.substr(0, first));
        // A line is path|md5|size. The digest lies strictly between the two bars, hence the length
        // second - first - 1, and is compared with one computed afresh from the file on disk.
        EXPECT_EQ(line.substr(first + 1, second - first - 1), bundle::Digest::md5Hex(bytes)) << line;
        EXPECT_EQ(line.substr(second + 1), std::to_string(bytes.size())) << line;
    }
    EXPECT_EQ(read(out() + "/files.txt").find('\r'), std::string::npos);
}

TEST_F(BundleToolTest, RebuildingGivesByteIdenticalOutput) {
    buildSampleTree();
    const std::string second = outDir.file("again");
    // The same source goes to another folder, so an output path or a time of building that leaked
    // into the bytes would show as a difference.
    BundleBuilder(sampleTree, second, "1.2.3").run();
    // out() already holds a build here, which the builder accepts as a target, unlike a folder
    // with foreign files. What was there before must not influence the new bytes.
    BundleBuilder(sampleTree, out(), "1.2.3").run();  // over an earlier build
    for (const auto& e : fs::recursive_directory_iterator(out())) {
        if (!e.is_regular_file()) continue;
        const std::string relative = fs::relative(e.path(), out()).string();
        EXPECT_EQ(read(e.path().string()), read(second + "/" + relative)) << relative;
    }
}

TEST_F(BundleToolTest, ManifestListsDependenciesDeclaredAndInferred) {
    buildSampleTree();
    auto data = open("data/data");
    auto manifest = data->loadAsset<bundle::BundleManifest>("BundleManifest");
    ASSERT_NE(manifest, nullptr);
    // Six, not seven: the manifest's own bundle data/data is not among the names it lists.
    EXPECT_EQ(manifest->bundleNames().size(), 6u);
    EXPECT_EQ(manifest->getDirectDependencies("ui_main"), (Names{"atlas_main", "common"}));
    // The transitive list starts with ui_main and then has what ui_main itself needs, each name
    // once. The order is part of the expectation, as Names compares element by element.
    EXPECT_EQ(manifest->getAllDependencies("shoppanel"), (Names{"ui_main", "atlas_main", "common"}));
    EXPECT_EQ(manifest->getAllDependencies("sound_click"), Names{});
}

// Instantiating needs the widget types, which other layers bring; stand-ins do here.
class Widget : public engine::ScriptComponent {
public:
    std::string type;
    // Whatever the component's "sprite" or "clip" resolved to; stays null when the template gives
    // neither, so the test can tell whether a reference was followed.
    std::shared_ptr<bundle::Asset> asset;
};

TEST_F(BundleToolTest, WindowTemplateFindsItsSpritesInTheBundlesLoadedBeforeIt) {
    buildSampleTree();
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    bundle::ComponentFactoryRegistry registry;
    for (const char* type : {"Image", "Text", "Outline", "Button", "WidgetForDrag", "Toggle", "SoundSource"}) {
        // The lambda captures the pointer by value. It points to a string literal, so it remains
        // valid after the loop and for as long as the registry keeps the factory.
        registry.addComponent(type,
                              [type](engine::GameObject& go, const nlohmann::json& s, const bundle::AssetResolver& r) {
                                  auto* w = go.addComponent<Widget>();
                                  w->type = type;
                                  if (s.contains("sprite")) w->asset = r.resolve(s["sprite"]);
                                  if (s.contains("clip")) w->asset = r.resolve(s["clip"]);
                              });
    }
    registry.addTransform("UiTransform", [](const nlohmann::json&, const bundle::AssetResolver&) {
        return std::make_unique<engine::Transform>();
    });

    // The manifest is asked for the load order instead of naming the bundles here, so this also
    // shows that its dependency list is enough to make the window's references resolve.
    auto manifest = open("data/data")->loadAsset<bundle::BundleManifest>("BundleManifest");
    // Holds the dependency bundles until the end of the test, past the spawn that looks for
    // sprites in them.
    std::vector<std::shared_ptr<bundle::AssetBundle>> loaded;
    const auto listed = bundle::BundleRegistry::of(fx.engine());
    // For ui_main this adds atlas_main and then common, both before ui_main itself is added and
    // its template spawned.
    for (const auto& dep : manifest->getAllDependencies("ui_main")) loaded.push_back(listed->add(open("data/" + dep)));
    auto window = listed->add(open("data/ui_main"));
    // Takes the first asset of the bundle as the window's template; if it were of another kind,
    // the typed load would give null and the assertion below would stop the test.
    auto tmpl = window->loadAsset<bundle::ObjectTemplate>(window->assetNames().front());
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* panel = tmpl->spawn(fx.engine(), registry);
    engine::Transform* icon = panel->transform()->find("GoldIcon");
    ASSERT_NE(icon, nullptr);
    // The cast gives null both when the sprite was not resolved and when it resolved to another
    // kind of asset, so one assertion covers both.
    auto sprite = std::dynamic_pointer_cast<bundle::Sprite>(icon->gameObject()->getComponent<Widget>()->asset);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 32);
    // The template lies in ui_main but the texture is named after atlas_main, which proves that
    // the reference crossed from one bundle into another.
    EXPECT_EQ(sprite->textureName(), "atlas_main");

    auto sound = listed->add(open("data/sound_click"));
    EXPECT_EQ(sound->assetNames().front(), "sound_click.template") << "a sound's template comes first";
    // The asset is asked for without its extension, though the bundle lists it as
    // "sound_click.template". Its clip lies in the same bundle, so no dependency has to be loaded
    // first.
    engine::GameObject* click = sound->loadAsset<bundle::ObjectTemplate>("sound_click")->spawn(fx.engine(), registry);
    auto clip = std::dynamic_pointer_cast<bundle::SoundClip>(click->getComponent<Widget>()->asset);
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.1);
}

TEST_F(BundleToolTest, ScriptBundlesFollowTheLoaderKeys) {
    buildSampleTree();
    auto manifest = open("Android/Android")->loadAsset<bundle::BundleManifest>("BundleManifest");
    ASSERT_NE(manifest, nullptr);
    // Names in this manifest are relative to the Android folder, so they keep their "lua/" part
    // and the ".bundle" ending; bundles under data have neither.
    EXPECT_EQ(manifest->bundleNames(), (Names{"lua/lua.bundle", "lua/lua_net_proto.bundle", "lua/lua_ui.bundle"}));
    EXPECT_EQ(open("Android/lua/lua.bundle")->assetNames(), Names{"Main.lua.bytes"});
    auto proto = open("Android/lua/lua_net_proto.bundle");
    EXPECT_EQ(proto->assetNames(), Names{"Login.lua.bytes"});
    // Found without the ".bytes" ending that the bundle's own list shows.
    auto login = proto->loadAsset<bundle::TextFile>("Login.lua");
    ASSERT_NE(login, nullptr);
    // The script must come through unchanged, so it is compared with the source file byte for
    // byte.
    EXPECT_EQ(login->bytes(), read(sampleTree + "/lua/net/proto/Login.lua"));
    // Where `require` of the module name looks: every "." of the path but the extension's is a "/".
    const struct {
        // Relative to the tree's lua folder, as for net/proto/Login.lua above.
        const char* path;
        // The bundle's name without ".bundle": "lua", then the folders in lower case, joined by
        // "_".
        const char* key;
        const char* asset;
    } cases[] = {
        {"UI/Login.lua", "lua_ui", "Login.lua.bytes"},
        {"Main.lua", "lua", "Main.lua.bytes"},
        {"proto.v2/Login.lua", "lua_proto_v2", "Login.lua.bytes"},
        {"net/login.v3.lua", "lua_net_login", "v3.lua.bytes"},
        {"config.dev.lua", "lua_config", "dev.lua.bytes"},
    };
    // Traced for net/login.v3.lua: without its extension the name is net/login.v3, the dot counts
    // as a slash and gives net/login/v3, so the folders make the key lua_net_login and the last
    // part makes the asset v3.lua.bytes. These calls work on the path alone; no such file exists
    // in the sample tree.
    for (const auto& c : cases) {
        EXPECT_EQ(bundletool::SourceTree::scriptKey(c.path), c.key) << c.path;
        EXPECT_EQ(bundletool::SourceTree::scriptAsset(c.path), c.asset) << c.path;
    }
}

TEST_F(BundleToolTest, AnyZipToolListsABundle) {
    buildSampleTree();
    // The quotes keep the shell from splitting the path, and 2>&1 brings unzip's complaints into
    // the listing, which the failure messages print.
    const std::string command = "unzip -l '" + out() + "/data/sound_click' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    // pclose gives the command's exit status, so this fails both when unzip rejects the archive
    // and when the shell cannot find unzip. It must follow the reading loop, which drains the pipe
    // to its end.
    EXPECT_EQ(pclose(pipe), 0) << listing;
    EXPECT_NE(listing.find("sound_click.template"), std::string::npos) << listing;
    EXPECT_NE(listing.find("click.wav"), std::string::npos) << listing;
}

// ---- faults of the input ----

TEST_F(BundleToolTest, FaultyInputIsRefusedWithAClearError) {
    // Each row is a tiny source tree and a part of the message it must cause. Border lists run
    // left, bottom, right, top: [3, 0, 2, 0] on a picture 4 wide fails because 3 + 2 = 5 is more
    // than 4, while the zeros leave the height out of it.
    const struct {
        // Names the case in failure messages and also its output folder, so labels must differ
        // from one another.
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
        // A part of the message, not the whole of it, so the text around it, such as a temporary
        // path, may vary.
        const char* expected;
    } cases[] = {
        {"cycle",
         {{"a/x.txt", "x"},
          {"a/bundle.json", R"({"dependencies": ["b"]})"},
          {"b/y.txt", "y"},
          {"b/bundle.json", R"({"dependencies": ["c"]})"},
          {"c/bundle.json", R"({"dependencies": ["a"]})"},
          {"c/z.txt", "z"}},
         "dependency cycle: a -> b -> c -> a"},
        {"self dependency", {{"a/bundle.json", R"({"dependencies": ["a"]})"}}, "dependency cycle: a -> a"},
        {"unknown dependency",
         {{"a/bundle.json", R"({"dependencies": ["ghost"]})"}},
         "a depends on unknown bundle ghost"},
        {"scripts sharing key and name",
         {{"lua/UI/Login.lua", "a"}, {"lua/ui/Login.lua", "b"}},
         "both become Login.lua.bytes in bundle lua_ui"},
        {"scripts of one module name",
         {{"lua/proto.v2/Login.lua", "a"}, {"lua/proto/v2/Login.lua", "b"}},
         "both become Login.lua.bytes in bundle lua_proto_v2"},
        {"reference to a missing bundle",
         {{"w/W.template",
           R"({"name": "W", "components": [{"type": "Image", "sprite": {"bundle": "nope", "asset": "x"}}]})"}},
         "refers to nope/x: no bundle nope"},
        {"reference to a missing asset",
         {{"w/W.template", R"({"name": "W", "components": [{"type": "Image", "sprite": {"asset": "x"}}]})"}},
         "refers to w/x, which bundle w does not hold"},
        {"malformed template", {{"w/W.template", R"({"name": )"}}, "not valid JSON"},
        {"malformed settings", {{"w/bundle.json", "[1]"}}, "is not a JSON object"},
        {"order names a missing file", {{"w/bundle.json", R"({"order": ["gone.txt"]})"}}, "orders gone.txt"},
        {"reserved name", {{"data/x.txt", "x"}}, "the name data is the manifest's"},
        {"borders of a missing sprite",
         {{"w/bundle.json", R"({"sprites": {"gone.png": {"borders": [1, 1, 1, 1]}}})"}},
         "gives borders to gone.png, which is not there"},
        {"borders of no sprite",
         {{"w/a.txt", "a"}, {"w/bundle.json", R"({"sprites": {"a.txt": {"borders": [1, 1, 1, 1]}}})"}},
         "names a.txt, which is no .png file"},
        {"borders of the wrong form",
         {{"w/f.png", testmedia::png(4, 4)}, {"w/bundle.json", R"({"sprites": {"f.png": {"borders": [1, -1, 1]}}})"}},
         "borders must be a list of four whole numbers"},
        {"borders wider than the sprite",
         {{"w/f.png", testmedia::png(4, 4)}, {"w/bundle.json", R"({"sprites": {"f.png": {"borders": [3, 0, 2, 0]}}})"}},
         "left and right borders (3 + 2) exceed the width 4"},
        {"unknown sprite setting",
         {{"w/f.png", testmedia::png(4, 4)}, {"w/bundle.json", R"({"sprites": {"f.png": {"border": [1, 1, 1, 1]}}})"}},
         "takes {\"borders\": [left, bottom, right, top]}"},
    };
    for (const auto& c : cases) {
        // A new source folder for each row; files of an earlier case would otherwise add faults of
        // their own.
        testsupport::TempDir src;
        for (const auto& [path, content] : c.files) src.write(path, content);
        try {
            BundleBuilder(src.path(), outDir.file(std::string("out-") + c.label), "1.0.0").run();
            // Records the failure without leaving the loop, so the remaining rows still run. An
            // exception of a type other than BuildError is not caught here and ends the test as
            // failed.
            ADD_FAILURE() << c.label << " was built";
        } catch (const bundletool::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.label << ": " << e.what();
        }
    }
}

// ---- sprite borders ----

TEST_F(BundleToolTest, SpriteBordersFromTheSettingsAreReadBackFromTheBuiltBundle) {
    testsupport::TempDir src;
    src.write("art/frame.png", testmedia::png(12, 10));
    src.write("art/plain.png", testmedia::png(4, 4));
    // Four different values, so that two sides swapped on the way would show. They fit the 12 by
    // 10 picture: left and right take 2 + 4 = 6, bottom and top 3 + 5 = 8. plain.png has no entry
    // and must read back without borders.
    src.write("art/bundle.json", R"({"sprites": {"frame.png": {"borders": [2, 3, 4, 5]}}})");
    BundleBuilder(src.path(), out(), "1.0.0").run();
    const auto art = open("data/art");
    ASSERT_NE(art, nullptr);
    const auto frame = art->loadAsset<bundle::Sprite>("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->borders(), (bundle::Sprite::Borders{2, 3, 4, 5}));
    EXPECT_EQ(frame->width(), 12) << "the picture itself is untouched";
    const auto plain = art->loadAsset<bundle::Sprite>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->borders().none());
}

TEST_F(BundleToolTest, BundlesWithoutOrWithForeignEntryMetadataReadAsBordersZero) {
    // A bundle written before borders existed, and one whose entry comments another tool wrote.
    for (const std::string& metadata :
         {std::string(), std::string("made with zip 3.0"), std::string(R"({"owner": "art team"})")}) {
        // Writes the bundle directly, without BundleBuilder, because the builder's checks would
        // stand in the way of the odd metadata that the reader has to cope with here. The three
        // rows are no metadata, text that is not JSON, and JSON without "borders".
        bundle::BundleWriter writer("old");
        writer.add("frame.png", testmedia::png(8, 8), metadata);
        const auto b = bundle::AssetBundle::loadFromMemory(writer.toBytes());
        ASSERT_NE(b, nullptr);
        const auto frame = b->loadAsset<bundle::Sprite>("frame");
        ASSERT_NE(frame, nullptr) << metadata;
        EXPECT_TRUE(frame->borders().none()) << metadata;
    }
    // Borders a bundle carries that do not fit its picture fail that load only, with the reason.
    bundle::BundleWriter writer("bad");
    // Bottom 5 and top 4 make 9, one more than the height of 8; left and right are 0, so only the
    // vertical check can fail.
    writer.add("frame.png", testmedia::png(8, 8), R"({"borders": [0, 5, 0, 4]})");
    writer.add("note.txt", "still readable");
    const auto b = bundle::AssetBundle::loadFromMemory(writer.toBytes());
    ASSERT_NE(b, nullptr);
    std::string why;
    // The untyped load reports its reason through the second argument; the null result alone would
    // not tell bad borders from a missing asset.
    EXPECT_EQ(b->loadAsset("frame", &why), nullptr);
    EXPECT_NE(why.find("bottom and top borders (5 + 4) exceed the height 8"), std::string::npos) << why;
    // The bundle stays usable after the failed load: its other entry can still be read.
    EXPECT_NE(b->loadAsset<bundle::TextFile>("note"), nullptr);
}

TEST_F(BundleToolTest, MissingSourceBadVersionAndForeignOutputAreRefused) {
    EXPECT_THROW(BundleBuilder(outDir.file("nothing"), out(), "1.0.0").run(), bundletool::BuildError);
    // A version is exactly three whole numbers: the rows have too few parts, a letter, nothing at
    // all, an empty part, a sign, and too many parts.
    for (const char* version : {"1.0", "1.0.x", "", "1..2", "-1.0.0", "1.0.0.0"}) {
        EXPECT_THROW(BundleBuilder(sampleTree, out(), version).run(), bundletool::BuildError) << version;
    }
    EXPECT_THROW(BundleBuilder(outDir.path(), outDir.path(), "1.0.0").run(), bundletool::BuildError)
        << "output is the source";
    // A folder that holds files but no earlier build is refused as a target, and the check below
    // shows that the refusal came before anything in it was touched.
    outDir.write("foreign/notes.txt", "mine");
    EXPECT_THROW(BundleBuilder(sampleTree, outDir.file("foreign"), "1.0.0").run(), bundletool::BuildError);
    EXPECT_EQ(read(outDir.file("foreign/notes.txt")), "mine");
}

TEST_F(BundleToolTest, OutputInsideTheSourceIsNoBundleFolder) {
    testsupport::TempDir src;
    src.write("lua/Main.lua", "print(1)");
    src.write("common/a.txt", "a");
    // Lies among the top-level folders of the source, which are what becomes bundles. Without an
    // exception for it, the second run would pack the first run's result as a bundle named
    // builtin.
    const std::string output = src.file("builtin");
    BundleBuilder(src.path(), output, "1.0.0").run();
    BundleBuilder(src.path(), output, "1.0.0").run();  // the second run sees the first one's output
    auto manifest =
        bundle::AssetBundle::loadFromFile(output + "/data/data")->loadAsset<bundle::BundleManifest>("BundleManifest");
    // The lua folder is not listed here either, since scripts go to the Android side with a
    // manifest of their own.
    EXPECT_EQ(manifest->bundleNames(), Names{"common"});
}

// ---- commands ----

int runTool(const Names& args, std::string& output, std::string& errors) {
    // New streams for each call, so output and errors hold the text of the latest command only;
    // check them before running the next one. The command runs inside the test process. Status 0
    // means success, 1 a refused or failed task, 2 a wrong command line.
    std::ostringstream out, err;
    const int status = bundletool::Commands::run(args, out, err);
    output = out.str();
    errors = err.str();
    return status;
}

// JSON nested as deep as an attacker likes, keys given twice and NULs inside names are refused by
// name of the file and the place inside it, wherever they sit, even under a key nobody reads.
TEST_F(BundleToolTest, HostileJsonIsRefusedNamingTheFileAndThePlace) {
    // Well-formed JSON, 100000 arrays inside one another, far past the limit of 256. A reader that
    // recursed once per level could exhaust the stack before it reported anything.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* label;
        const char* file;
        std::string json;
        // Includes the place as a path: each array level adds "/0", so the deep cases match only
        // the beginning of a long path.
        const char* expected;
    } cases[] = {
        {"deep component field", "w/W.template",
         R"({"name": "W", "components": [{"type": "Image", "data": )" + deep + "}]}",
         "nested deeper than 256 at /components/0/data/0/0/0/"},
        {"deep value under an ignored key", "w/W.template", R"({"name": "W", "notes": )" + deep + "}",
         "nested deeper than 256 at /notes/0/0/"},
        {"deep bundle settings", "w/bundle.json", R"({"comment": {"x": )" + deep + "}}",
         "nested deeper than 256 at /comment/x/0/0/"},
        {"a key twice", "w/W.template", R"({"name": "W", "components": [], "components": 7})",
         "the key \"components\" is given twice at /"},
        {"a key twice in a child", "w/W.template",
         R"({"name": "W", "children": [{"name": "A"}, {"name": "B", "layer": 1, "layer": 2}]})",
         "the key \"layer\" is given twice at /children/1"},
        {"a key twice in the settings", "w/bundle.json", R"({"order": [], "order": ["W.template"]})",
         "the key \"order\" is given twice at /"},
        {"a NUL inside a name", "w/W.template", R"({"name": "W", "children": [{"name": "Sh\u0000op"}]})",
         "at W: an object's \"name\" holds a NUL character"},
        {"a NUL inside a key", "w/W.template", R"({"name": "W", "components": [{"type": "Image", "spr\u0000ite": 1}]})",
         "a key holds a NUL character at /components/0 (\"spr\\u0000ite\")"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir src;
        src.write(c.file, c.json);
        // The rows about bundle.json get a valid template as well, so that the settings are the
        // only fault in the tree and "order" has a real W.template to name.
        if (std::string(c.file) != "w/W.template") src.write("w/W.template", R"({"name": "W"})");
        std::string output, errors;
        EXPECT_EQ(runTool({"build", src.path(), outDir.file(std::string("out-") + c.label)}, output, errors), 1)
            << c.label;
        // The full path of the faulty file must appear, not just its name. Failure messages are
        // cut to 400 characters because the place in a deep document can be very long.
        EXPECT_NE(errors.find(src.file(c.file)), std::string::npos) << c.label << ": " << errors.substr(0, 400);
        EXPECT_NE(errors.find(c.expected), std::string::npos) << c.label << ": " << errors.substr(0, 400);
    }
}

// A byte-order mark before the JSON (an editor's habit) is taken as no content at all.
TEST_F(BundleToolTest, AByteOrderMarkBeforeTemplateOrSettingsIsAccepted) {
    testsupport::TempDir src;
    src.write("w/W.template",
              "\xEF\xBB\xBF"
              R"({"name": "W", "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "f"}}]})");
    src.write("w/bundle.json", "\xEF\xBB\xBF" R"({"dependencies": ["art"]})");
    src.write("art/f.png", testmedia::png(4, 4));
    std::string output, errors;
    ASSERT_EQ(runTool({"build", src.path(), out()}, output, errors), 0) << errors;
    auto manifest = open("data/data")->loadAsset<bundle::BundleManifest>("BundleManifest");
    // The settings declare art and the template's sprite refers to it too, yet it is listed once.
    EXPECT_EQ(manifest->getDirectDependencies("w"), Names{"art"});
    auto tmpl = open("data/w")->loadAsset<bundle::ObjectTemplate>("W.template");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->root().name, "W");
}

// What a player would find broken is found by the build: a script that does not compile, a
// template with a misspelt field or a type nobody has, a clip that cannot be read. The first stops
// the build, --keep-going lists them all, and nothing is written either way.
TEST_F(BundleToolTest, ContentAPlayerWouldFindBrokenStopsTheBuild) {
    testsupport::TempDir src;
    src.write("lua/Main.lua", "function Main() end\n");
    src.write("lua/net/Login.lua", "local M = {}\nfunction M.go(\nreturn M\n");
    src.write("panel/Panel.template", R"({"name": "Panel", "components": [{"type": "Text", "fontsize": 20}]})");
    src.write("panel/Odd.template", R"({"name": "Odd", "components": [{"type": "Sparkle"}]})");
    src.write("sound_click/click.wav", "RIFF not really");
    src.write("sound_click/sound_click.template",
              R"({"name": "sound_click", "components": [{"type": "SoundSource", "clip": {"asset": "click"}}]})");
    // In the order in which the build meets them: scripts first, then the templates by path. The
    // first entry is therefore the one that stops a build without --keep-going. The last entry
    // ends at the colon because the reason the clip cannot be read follows it.
    const std::vector<std::string> problems = {
        "lua/net/Login.lua:3: <name> or '...' expected near 'return'",
        "panel/Odd.template: template Odd.template at Odd: unknown component type 'Sparkle'",
        "panel/Panel.template: template Panel.template at Panel: component Text: unknown field \"fontsize\"",
        "sound_click/sound_click.template: template sound_click.template at sound_click: component SoundSource:",
    };
    std::string output, errors;
    EXPECT_EQ(runTool({"build", src.path(), out()}, output, errors), 1);
    EXPECT_NE(errors.find("bundletool: " + problems[0]), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(out())) << "nothing is written";
    // The output of the refused build does not exist, so this run starts from the same state. Its
    // report has a heading with the count and then one problem per line, indented by two spaces,
    // which the "\n  " in the search checks.
    EXPECT_EQ(runTool({"build", src.path(), out(), "--keep-going"}, output, errors), 1);
    EXPECT_NE(errors.find("4 problems, nothing built:"), std::string::npos) << errors;
    for (const std::string& p : problems) EXPECT_NE(errors.find("\n  " + p), std::string::npos) << p << "\n" << errors;
    EXPECT_FALSE(std::filesystem::exists(out()));
    // Skips the content checks only; the same four faults are still present, and the build must
    // now succeed and write its file list.
    EXPECT_EQ(runTool({"build", src.path(), out(), "--no-check"}, output, errors), 0) << errors;
    EXPECT_TRUE(std::filesystem::exists(out() + "/files.txt")) << "content broken on purpose builds unchecked";
}

TEST_F(BundleToolTest, CommandsListAssetsAndDependencies) {
    std::string output, errors;
    ASSERT_EQ(runTool({"build", sampleTree, out(), "--version", "2.0.1"}, output, errors), 0) << errors;
    ASSERT_EQ(runTool({"ls", out() + "/data/sound_click"}, output, errors), 0) << errors;
    // Each line is name, kind and size in bytes, parted by tabs. The template's size is taken from
    // the source file, so editing the template does not break the test, whereas the clip's 4454 is
    // fixed. The template stands first although "click.wav" sorts before it.
    EXPECT_EQ(output, "sound_click.template\tObjectTemplate\t" +
                          std::to_string(read(sampleTree + "/sound_click/sound_click.template").size()) +
                          "\nclick.wav\tSoundClip\t4454\n");
    ASSERT_EQ(runTool({"deps", out(), "ui_main"}, output, errors), 0) << errors;
    // Both lines are equal because neither atlas_main nor common brings in a further bundle.
    EXPECT_EQ(output, "dependencies: atlas_main common\nall dependencies: atlas_main common\n");
    EXPECT_EQ(runTool({"deps", out(), "ghost"}, output, errors), 1);
    EXPECT_NE(errors.find("lists no bundle ghost"), std::string::npos);
    // An existing file that is not a bundle gives status 1, the same as an unknown bundle; only
    // the incomplete command line below gives 2.
    EXPECT_EQ(runTool({"ls", out() + "/files.txt"}, output, errors), 1);
    EXPECT_NE(errors.find("cannot be opened"), std::string::npos);
    EXPECT_EQ(runTool({"build", sampleTree}, output, errors), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos);
}

TEST_F(BundleToolTest, BuildNamesWhatItSkipsAndLeavesResourceFoldersOut) {
    testsupport::TempDir src;
    src.write("lua/Main.lua", "print(1)");
    src.write("common/a.txt", "a");
    src.write("p/version.txt", "1.0.0\n");      // a persistent folder kept inside the tree
    src.write("p/data/common", "x");
    // An empty files.txt is enough: the presence of the name marks the folder as a build, not its
    // content.
    src.write("old/files.txt", "");             // an earlier build copied in
    src.write("notes.txt", "not in a bundle");
    // The target is never created, so the link has a picture's name but nothing to read behind it.
    fs::create_symlink(src.file("nowhere"), src.file("common/dangling.png"));
    // Opening a pipe for reading waits until somebody writes to it, so the build has to skip it by
    // its file type; trying to read it would hang the test.
    ASSERT_EQ(::mkfifo(src.file("common/pipe").c_str(), 0600), 0);
    std::string output, errors;
    // Skipped entries are notices, not errors: they are printed to the error stream, but the
    // status stays 0.
    ASSERT_EQ(runTool({"build", src.path(), out()}, output, errors), 0) << errors;
    for (const std::string& part :
         {src.file("p") + ": holds version.txt", src.file("old") + ": holds files.txt",
          src.file("notes.txt") + ": not a folder", src.file("common/dangling.png") + ": not a regular file",
          src.file("common/pipe") + ": not a regular file"}) {
        EXPECT_NE(errors.find("bundletool: skipped " + part), std::string::npos) << part << "\n" << errors;
    }
    auto manifest = open("data/data")->loadAsset<bundle::BundleManifest>("BundleManifest");
    EXPECT_EQ(manifest->bundleNames(), Names{"common"});
    EXPECT_EQ(open("data/common")->assetNames(), Names{"a.txt"});
}

TEST_F(BundleToolTest, KeygenRefusesOneFileForBothKeysBeforeWritingAnything) {
    std::string output, errors;
    // The second pair spells the same file in another way. Folder x is not created, so the command
    // must reduce the path itself to see that both are k.pem.
    for (const Names& args : {Names{"keygen", outDir.file("k.pem"), outDir.file("k.pem")},
                              Names{"keygen", outDir.file("k.pem"), outDir.file("./x/../k.pem")}}) {
        EXPECT_EQ(runTool(args, output, errors), 1);
        EXPECT_NE(errors.find("two different files"), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(outDir.file("k.pem")));
    }
}

TEST_F(BundleToolTest, HelpVersionAndUnknownCommands) {
    std::string output, errors;
    EXPECT_EQ(runTool({"--help"}, output, errors), 0);
    EXPECT_NE(output.find("bundletool build SRC OUT"), std::string::npos) << output;
    EXPECT_EQ(runTool({"--version"}, output, errors), 0);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix and leaves
    // the version number open.
    EXPECT_EQ(output.rfind("bundletool ", 0), 0u) << output;
    EXPECT_EQ(runTool({"bulid", "a", "b"}, output, errors), 2);
    EXPECT_NE(errors.find("unknown command bulid (see bundletool --help)"), std::string::npos) << errors;
}

TEST_F(BundleToolTest, SignedScriptsVerifyAndTamperingShows) {
    std::string output, errors;
    const std::string priv = outDir.file("key.pem"), pub = outDir.file("key.pub.pem");
    ASSERT_EQ(runTool({"keygen", priv, pub}, output, errors), 0) << errors;
    EXPECT_EQ(fs::status(priv).permissions() & fs::perms::group_all, fs::perms::none)
        << "private key for its owner only";
    // The refusal must leave the first pair in place, since the signing and verifying below use
    // it.
    EXPECT_EQ(runTool({"keygen", priv, pub}, output, errors), 1) << "keys are never overwritten";
    ASSERT_EQ(runTool({"build", sampleTree, out()}, output, errors), 0) << errors;
    ASSERT_EQ(runTool({"sign", out(), "--key", priv}, output, errors), 0) << errors;

    std::string why;
    // Verified with the public key alone, and from the Android folder, so the names in the list
    // are relative to it.
    auto list = bundle::SignedFileList::loadFromDirectory(out() + "/Android", read(pub), &why);
    ASSERT_TRUE(list) << why;
    // The script manifest and the three script bundles; the data bundles are not part of the
    // signed list.
    EXPECT_EQ(list->digests().size(), 4u);
    EXPECT_TRUE(list->holds("Android", read(out() + "/Android/Android")));
    EXPECT_TRUE(list->holds("lua/lua_ui.bundle", read(out() + "/Android/lua/lua_ui.bundle")));
    // A genuine bundle under another bundle's name is rejected: a digest counts only for the name
    // it was listed with.
    EXPECT_FALSE(list->holds("lua/lua_ui.bundle", read(out() + "/Android/lua/lua.bundle")));
    const std::string files = read(out() + "/files.txt");
    // files.txt was written by the build, before these two files existed, so sign must have
    // brought it up to date. The "|" in the search makes sure the whole name matches.
    EXPECT_NE(files.find("Android/signed_files.txt|"), std::string::npos) << "the signed list travels with updates";
    EXPECT_NE(files.find("Android/signed_files.sig|"), std::string::npos);
    EXPECT_EQ(runTool({"sign", out(), "--key", pub}, output, errors), 1) << "a public key cannot sign";
    // The build above was given no --version, so 1.0.0 is the command's default.
    EXPECT_EQ(list->release(), "1.0.0") << "the list is bound to the release the folder was built for";
}

TEST_F(BundleToolTest, SigningNeedsTheReleaseOfTheBuild) {
    std::string output, errors;
    const std::string priv = outDir.file("key.pem"), pub = outDir.file("key.pub.pem");
    ASSERT_EQ(runTool({"keygen", priv, pub}, output, errors), 0) << errors;
    ASSERT_EQ(runTool({"build", sampleTree, out(), "--version", "3.2.10"}, output, errors), 0) << errors;
    ASSERT_EQ(runTool({"sign", out(), "--key", priv}, output, errors), 0) << errors;
    // Only the first two lines are compared; the release in the second comes from the version.txt
    // that the build wrote.
    EXPECT_EQ(read(out() + "/Android/signed_files.txt").rfind("gc-signed-files 2\nrelease 3.2.10\n", 0), 0u);
    for (const char* version : {"", "3.2", "3.2.1 beta", "../x"}) {
        // outDir's "res" is the folder out() names, so this overwrites the build's version file.
        // "3.2.1 beta" shows that a valid beginning is not enough: the whole line has to be a
        // version.
        outDir.write("res/version.txt", std::string(version) + "\n");
        EXPECT_EQ(runTool({"sign", out(), "--key", priv}, output, errors), 1) << version;
        EXPECT_NE(errors.find("holds no version X.Y.Z to sign the scripts for"), std::string::npos) << errors;
    }
    // A missing file must be reported differently from one with bad content, so the message names
    // the path that could not be read.
    fs::remove(out() + "/version.txt");
    EXPECT_EQ(runTool({"sign", out(), "--key", priv}, output, errors), 1);
    EXPECT_NE(errors.find("version file " + out() + "/version.txt cannot be read"), std::string::npos) << errors;
}

} // namespace
