// The framework's classes driven from scripts through the real loader and bindings.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptHostFixture.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/FileSystem.h"
#include "TestMedia.h"
#include "http/HttpUtil.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"

namespace startup {

namespace {

// The constructor lays down two bundles and a manifest that ties them together. A test may replace
// or remove files after that, and then calls `run`, which starts the game on whatever is there.
class ScriptBindingsTest : public ::testing::Test {
protected:
    ScriptBindingsTest() {
        writeBundle("ui_main");
        writeBundle("common");
        bundle::BundleWriter manifest("data");
        // ui_main depends on common, and common on nothing. Asking for the dependencies of ui_main
        // therefore gives "ui_main,common", the bundle itself first.
        manifest.add(bundle::BundleManifest::assetName,
                     bundle::BundleManifest::toJson({{"common", {}, {}}, {"ui_main", {"common"}, {}}}));
        manifest.writeFile(host.fx.builtin().path() + "/data/data");
    }
    void writeBundle(const std::string& name) {
        std::filesystem::create_directories(host.fx.builtin().path() + "/data");
        bundle::BundleWriter writer(name);
        // The one asset carries the bundle's name in its text, so the two bundles differ in
        // content.
        writer.add("readme.txt", "bundle " + name);
        writer.writeFile(host.fx.builtin().path() + "/data/" + name);
    }
    // Main has finished by the time this returns, so a test can read globals it set without
    // stepping a frame. Coroutines and loads it started need frames to go on.
    void run(const std::string& main) {
        ScriptTree scripts;
        scripts.script("lua", "Main.lua.bytes", main);
        host.builtinScripts(scripts);
        host.addHost();
    }
    // Main starts a coroutine that waits on AssetManager:WaitInit() and then asks the manifest.
    void waitInitFromScript() {
        // The pcall turns a failed lookup into text, so `after` gets a value whether the manifest
        // loaded or not, and the wait below ends in both cases.
        run(R"(
            function Main()
                local am = AssetManager.instance
                coroutine.start(function()
                    local task = am:WaitInit()
                    taskText = tostring(task)
                    coroutine.www(task)
                    local ok, deps = pcall(am.GetAllDependencies, am, "ui_main")
                    after = ok and table.concat(deps, ",") or ("failed: " .. tostring(deps))
                end)
            end)");
        // `eval` gives a Lua nil as the text "nil", which is how an unset global is recognised
        // throughout these tests.
        ASSERT_TRUE(host.fx.runUntil([&] { return host.eval("after") != "nil"; }, 120))
            << "the script never went on after WaitInit";
    }
    ScriptHostFixture host;
};

TEST_F(ScriptBindingsTest, AssetManagerLoadsFromScriptsWithLuaCompletionFunctions) {
    // While Main runs the manifest is not loaded yet: the dependency lookup fails at once, but the
    // two loads are accepted and complete later. The last call passes no arguments beyond the
    // object, to get the error for a form that does not exist.
    run(R"(
        results = {}
        function Main()
            local am = AssetManager.instance
            local ok, err = pcall(am.GetAllDependencies, am, "ui_main")
            early = err
            am:LoadAsset("ui_main", 5, function(asset) results[#results + 1] = "asset " .. tostring(asset ~= nil) end)
            am:LoadBatchAsset({"ui_main", "common"}, 5, function(batch)
                results[#results + 1] = "batch " .. tostring(batch ~= nil)
            end)
            ok, err = pcall(am.LoadAsset, am)
            wrongForm = err
        end)");
    // Counts completions, so both callbacks must have run before the order and the errors are
    // checked.
    const bool finished = host.fx.runUntil([&] { return host.eval("#results") == "2"; }, 120);
    ASSERT_TRUE(finished);
    EXPECT_EQ(host.eval("table.concat(results, ',')"), "asset true,batch true");
    EXPECT_NE(host.eval("early").find("manifest"), std::string::npos) << host.eval("early");
    EXPECT_NE(host.eval("wrongForm").find("AssetManager.LoadAsset"), std::string::npos) << host.eval("wrongForm");
    // The same question that failed inside Main is answered now that the manifest is there.
    EXPECT_EQ(host.eval("table.concat(AssetManager.instance:GetAllDependencies('ui_main'), ',')"), "ui_main,common");
}

// Scripts run the task WaitInit hands them; they go on once the manifest has loaded or failed to.
// The text `after` holds is what GetAllDependencies("ui_main") gave then.
TEST_F(ScriptBindingsTest, ScriptsGoOnAfterWaitInitOnceTheManifestIsLoaded) {
    waitInitFromScript();
    // The text was taken before the coroutine waited on the task, so it shows that `WaitInit`
    // hands over a task without starting it.
    EXPECT_EQ(host.eval("taskText"), "Task (not started)");
    EXPECT_EQ(host.eval("after"), "ui_main,common");
    EXPECT_EQ(host.eval("AssetManager.instance:WaitInit():Start(AssetManager.instance).isDone"), "true")
        << "once the manifest is loaded the task ends as it starts";
}

TEST_F(ScriptBindingsTest, ScriptsGoOnAfterWaitInitWhenTheManifestFailsToLoad) {
    // The manifest is removed before `run`, so the load has nothing to find, and the waiting
    // coroutine must still be released.
    std::filesystem::remove(host.fx.builtin().path() + "/data/data");
    waitInitFromScript();
    // A find result of 0 means that the text begins with the prefix, which the script puts there
    // when the lookup raised an error.
    EXPECT_EQ(host.eval("after").find("failed: "), 0u) << host.eval("after");
    EXPECT_NE(host.eval("after").find("manifest"), std::string::npos) << host.eval("after");
}

// An operation done already, as WaitInit is once start-up has loaded the manifest or as a fetch that
// has finished: the coroutine waiting on it goes on on the next frame, as for one done later.
TEST_F(ScriptBindingsTest, WaitingOnAnOperationDoneAlreadyGoesOnTheNextFrame) {
    // Main waits for the manifest first, so that a later `WaitInit` is done from the start.
    // `waitOn` notes the frame number before it waits and stores the difference afterwards;
    // `waited` is cleared first so that an earlier case's result can't be taken for this one's.
    run(R"(
        function Main()
            coroutine.start(function() coroutine.www(AssetManager.instance:WaitInit()) loaded = true end)
        end
        function waitOn(op)
            waited = nil
            coroutine.start(function()
                local first = Engine.Time.frameCount
                coroutine.www(op)
                waited = Engine.Time.frameCount - first
            end)
        end)");
    ASSERT_TRUE(host.fx.runUntil([&] { return host.eval("loaded") == "true"; }, 120));
    // `ready` is asked before the coroutine begins to wait. The first case needs no such wait, so
    // its condition is the constant true; the fetch has to finish first, or the test would measure
    // the fetch itself.
    const struct {
        const char* name;
        std::string make;   // sets `op`
        const char* ready;  // holds once `op` is done
    } cases[] = {
        {"WaitInit after start-up", "op = AssetManager.instance:WaitInit()", "true"},
        {"a finished fetch", "op = Engine.WebFetch.New('file://" + host.fx.builtin().path() + "/data/data')",
         "op.isDone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `eval` takes an expression, so the statements are wrapped in a function that is called
        // on the spot. `op` is a global and so is still there for the next call.
        host.eval("(function() " + c.make + " return true end)()");
        ASSERT_TRUE(host.fx.runUntil([&] { return host.eval(c.ready) == "true"; }, 60));
        host.eval("(function() waitOn(op) return true end)()");
        ASSERT_TRUE(host.fx.runUntil([&] { return host.eval("waited") != "nil"; }, 10))
            << "the coroutine never went on";
        // A coroutine that began waiting in frame 20 goes on in frame 21. A result of 0 would mean
        // that it went on within the same frame.
        EXPECT_EQ(host.eval("waited"), "1");
    }
}

TEST_F(ScriptBindingsTest, FileOperationsFailInTheCallingScript) {
    // The error has to reach the pcall around the copy, in the script that made the call, and not
    // just the log.
    run(R"(
        function Main()
            local ok, err = pcall(function() AssetManager.instance:FileCopy("/nonexistent/a", "/nonexistent/b") end)
            copyError = err
        end)");
    EXPECT_NE(host.eval("copyError"), "nil");
    // The message names the source path, so a script's author can tell which file was missing.
    EXPECT_NE(host.eval("copyError").find("/nonexistent/a"), std::string::npos) << host.eval("copyError");
}

// A copy onto the file itself, by any spelling, and a write of nil leave the file as it was.
TEST_F(ScriptBindingsTest, FileOperationsNeverLoseAFilesContent) {
    const std::string dir = host.fx.persistent().path();
    std::string big(6u << 20, '\0');  // more than one copy chunk
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks alike. Adding i /
    // 4096 shifts each block by one: byte 0 is 0 and byte 4096 is 1, so a block written in its
    // neighbour's place shows.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    host.fx.persistent().write("big.bin", big);
    host.fx.persistent().write("note.txt", "keep me");
    // The directory is put in front as a global, so the raw script text can build its paths from
    // P. The three copies spell the same target plainly, with "/./" and with "//", so comparing
    // the path texts would not be enough to notice that they are one file.
    run("P = '" + dir + "'\n" + R"(
        function Main()
            local am = AssetManager.instance
            am:FileCopy(P .. "/big.bin", P .. "/big.bin")
            am:FileCopy(P .. "/big.bin", P .. "/./big.bin")
            am:FileCopy(P .. "/big.bin", P .. "//big.bin")
            local ok, err = pcall(am.WriteFile, am, P .. "/note.txt", nil)
            nilWrite = tostring(ok) .. ": " .. tostring(err)
        end)");
    // Had a copy opened its target for writing before reading the source, the file would have been
    // emptied.
    EXPECT_EQ(engine::FileSystem::readFile(dir + "/big.bin"), big);
    EXPECT_EQ(engine::FileSystem::readFile(dir + "/note.txt"), "keep me");
    // The write is refused with an error and does not count nil as zero bytes, which would have
    // cut the note to nothing.
    EXPECT_EQ(host.eval("nilWrite").find("false: "), 0u) << host.eval("nilWrite");
    EXPECT_NE(host.eval("nilWrite").find("no bytes to write"), std::string::npos) << host.eval("nilWrite");
}

// A string with a NUL byte where it would become a path, a URL or a name outside Lua is refused
// by name, before the operation runs: nothing is written, copied, fetched or called.
TEST_F(ScriptBindingsTest, StringsWithANulByteAreRefusedWhereTheyLeaveLua) {
    host.fx.persistent().write("note.txt", "keep me");
    // Some of the calls below go through `HttpUtil.Instance` and the window manager, so their
    // objects are set up before Main; otherwise those calls could fail for a reason other than the
    // NUL.
    host.hostObject = host.fx.engine().createObject("GameManager");
    host.hostObject->addComponent<http::HttpUtil>();
    host.fx.engine().createObject("Canvas");  // the window manager's
    // `argument` counts as Lua does: in a call with a colon the object is argument 1, so the path
    // of WriteFile is 2 and the second path of FileCopy is 3, while the path of `Util.md5file`,
    // called with a dot, is 1.
    const struct {
        const char* operation;
        const char* call;
        int argument;
    } cases[] = {
        {"WriteFile", "AssetManager.instance:WriteFile(P .. '/out' .. NUL, 'bytes')", 2},
        {"FileCopy", "AssetManager.instance:FileCopy(P .. '/note.txt', P .. '/copy' .. NUL)", 3},
        {"LoadAsset", "AssetManager.instance:LoadAsset('ui_main' .. NUL, 5)", 2},
        {"LoadBatchAsset", "AssetManager.instance:LoadBatchAsset({'common', 'ui_main' .. NUL}, 5)", 2},
        {"LoadAssetSpriteAsync", "AssetManager.instance:LoadAssetSpriteAsync('atlas' .. NUL, 'icon', print)", 2},
        {"LocalFileExist", "Singleton_AssetPath.GetInstance():LocalFileExist('note.txt' .. NUL)", 2},
        {"md5file", "Util.md5file(P .. '/note.txt' .. NUL)", 1},
        {"sendGet", "HttpUtil.Instance:sendGet('http://127.0.0.1:9/' .. NUL, print)", 2},
        {"sendRequest", "HttpUtil.Instance:sendRequest('http://127.0.0.1:9/' .. NUL, '{}', print)", 2},
        {"SendPost", "HttpUtil.SendPost('http://127.0.0.1:9/' .. NUL, '{}')", 1},
        {"CallNativeMethod", "ExternalInterface.instance:CallNativeMethod('login' .. NUL, '{}')", 2},
        {"CallNativeReturnMethod", "ExternalInterface.instance:CallNativeReturnMethod('pay', '{' .. NUL .. '}')", 3},
        {"OpenApp", "ExternalInterface.instance:OpenApp('com.example' .. NUL, '')", 2},
        {"ConnectService", "ZeRedido.NetClient.New():ConnectService('127.0.0.1' .. NUL, 9, nil, nil)", 2},
        {"CreateWindow", "UIManager.instance:CreateWindow('Shop' .. NUL, 1)", 2},
        {"PlayAudio", "AudioManager.instance:PlayAudio('click' .. NUL)", 2},
        {"New", "Engine.WebFetch.New('file://' .. P .. '/note.txt' .. NUL)", 1},
        {"Open", "Engine.AssetBundle.Open(P .. '/data' .. NUL)", 1},
        {"Load", "Engine.Resources.Load('config' .. NUL)", 1},
    };
    // The doubled backslash leaves the escape \0 in the Lua source, so the script text holds no
    // NUL byte itself and Lua makes the byte when it runs the line.
    std::string main = "P = '" + host.fx.persistent().path() + "'\nNUL = '\\0'\nresults = {}\nfunction Main()\n";
    for (const auto& c : cases) {
        // pcall gives false and the message, and select keeps the message. A call that went
        // through would give nothing, its slot would stay empty and the later messages would move
        // up by one, so the comparison below would fail.
        main += "  results[#results + 1] = select(2, pcall(function() " + std::string(c.call) + " end))\n";
    }
    run(main + "end");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // For the first case this makes "bad argument #2 to 'WriteFile'" followed by the reason.
        // Comparing the whole text also proves that the call was turned down for the NUL and not
        // for something else.
        const std::string expected = "bad argument #" + std::to_string(cases[i].argument) + " to '" +
                                     cases[i].operation +
                                     "' (string without NUL bytes expected, got string with a NUL byte)";
        // Lua's list starts at 1, so case 0 is results[1].
        EXPECT_EQ(host.eval("results[" + std::to_string(i + 1) + "]"), expected) << cases[i].call;
    }
    host.fx.frames(3);
    for (const char* cut : {"outx", "copyx"}) {
        EXPECT_FALSE(std::filesystem::exists(host.fx.persistent().path() + "/" + cut)) << cut;
    }
    // An MD5 sum written in hexadecimal has 32 digits, so the same file is read normally once the
    // NUL is left off.
    EXPECT_EQ(host.eval("Util.md5file(P .. '/note.txt'):len()"), "32") << "strings without a NUL pass";
}

// A sprite handed to a script lives as long as the script holds it, also after its atlas unloads.
TEST_F(ScriptBindingsTest, ASpriteFromAnAtlasOutlivesTheAtlasBundle) {
    bundle::BundleWriter atlas("atlas_main");
    // Width and height differ, so that swapping them would show. The asset is stored with its
    // extension, and the script asks for it without.
    atlas.add("icon_gold.png", testmedia::png(7, 3));
    atlas.writeFile(host.fx.builtin().path() + "/data/atlas_main");
    bundle::BundleWriter manifest("data");
    // Replaces the manifest the constructor wrote, before the host starts, so the one that gets
    // loaded lists the atlas alone.
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson({{"atlas_main", {}, {}}}));
    manifest.writeFile(host.fx.builtin().path() + "/data/data");
    run(R"(
        function Main()
            coroutine.start(function()
                coroutine.www(AssetManager.instance:WaitInit())
                AssetManager.instance:LoadAssetSpriteAsync("atlas_main", "icon_gold", function(s) sprite = s end)
            end)
        end)");
    // The sprite arrives in a global, and that reference is what keeps it for the rest of the
    // test.
    ASSERT_TRUE(host.fx.runUntil([&] { return host.eval("sprite ~= nil") == "true"; }, 120));
    host.fx.advance(5);  // the atlas bundle unloads about two seconds after its load
    // Collecting after the unload shows that the script's reference is enough to keep the sprite,
    // with neither the bundle nor an uncollected handle helping.
    host.eval("collectgarbage()");
    EXPECT_EQ(host.eval("IsNull(sprite)"), "false");
    // Reading the size goes through to the sprite itself, which a check for null alone would not
    // do.
    EXPECT_EQ(host.eval("sprite.width .. 'x' .. sprite.height"), "7x3");
}

TEST_F(ScriptBindingsTest, ByteBufferAndStaticLibrariesFromScripts) {
    run(R"(
        function Main()
            local b = ByteBuffer.New()
            b:WriteShort(6) b:WriteShort(5) b:WriteString("AB")
            local bytes = b:ToBytes()
            hex = ""
            for i = 0, bytes.Length - 1 do hex = hex .. string.format("%02x", bytes[i]) end
            local r = ByteBuffer.New("\1\0\0\0A")
            readBack = r:ReadInt() .. "/" .. r:ReadByte()
            local ok, err = pcall(r.ReadByte, r)
            pastEnd = ok
            zip = tostring(LuaConst.zip)
            osDir = LuaConst.osDir
            local ok2, err2 = pcall(Util.md5file, "/nonexistent/file")
            md5Error = err2
        end)");
    // Numbers are written low byte first: 6 becomes 0600 and 5 becomes 0500. The string is
    // preceded by its length in two bytes, 0200, and then come A and B as 41 and 42.
    EXPECT_EQ(host.eval("hex"), "0600050002004142");
    // The bytes 1 0 0 0 read low byte first give 1, and the letter A after them reads as 65.
    EXPECT_EQ(host.eval("readBack"), "1/65");
    // Those two reads used up all five bytes, so a third read raises an error and gives no made-up
    // value.
    EXPECT_EQ(host.eval("pastEnd"), "false");
    EXPECT_EQ(host.eval("zip"), "true");
    EXPECT_EQ(host.eval("osDir"), "Android");
    EXPECT_EQ(host.eval("md5Error").find("md5file() fail, error:"), 0u) << host.eval("md5Error");
}

// One framework object, one Lua value: handles obtained apart compare equal and find each
// other's entries in a table; two objects stay two values.
TEST_F(ScriptBindingsTest, HandlesOfOnePlainObjectAreOneValue) {
    // Each check tests two things. Equality could be met by two separate handles that compare as
    // equal, but a table finds a key only by the very same value, so the lookup proves that there
    // is one handle for the object.
    run(R"(
        same = {}
        local function check(name, a, b)
            local keyed = {[a] = true}
            same[#same + 1] = name .. "=" .. tostring(a == b) .. "/" .. tostring(keyed[b] == true)
        end
        function Main()
            local am = AssetManager.instance
            check("client", Singleton_ZeRedido_NetClient.GetInstance(), Singleton_ZeRedido_NetClient.GetInstance())
            check("clientProperty", Singleton_ZeRedido_NetClient.GetInstance(), Singleton_ZeRedido_NetClient.Instance)
            check("paths", Singleton_AssetPath.GetInstance(), Singleton_AssetPath.Instance)
            check("twoClients", ZeRedido.NetClient.New(), ZeRedido.NetClient.New())
            local asset
            asset = am:LoadAsset("ui_main", 5, function(done) check("asset", asset, done) end)
            check("again", asset, am:LoadAsset("ui_main", 5))
            local batch
            batch = am:LoadBatchAsset({"common"}, 5, function(done) check("batch", batch, done) end)
        end)");
    // Five entries are made while Main runs and two come from the completion functions, so all
    // seven are waited for.
    ASSERT_TRUE(host.fx.runUntil([&] { return host.eval("#same") == "7"; }, 120));
    // "again" stands before "asset" because the completion function runs after Main has asked for
    // the same asset a second time. `asset` is declared ahead of its assignment so that the
    // function can compare it with what it is given.
    EXPECT_EQ(host.eval("table.concat(same, ' ')"),
              "client=true/true clientProperty=true/true paths=true/true twoClients=false/false again=true/true "
              "asset=true/true batch=true/true");
}

TEST_F(ScriptBindingsTest, SingletonHandleOutlivesDestroyInstance) {
    // The locals still hold both objects when their singletons are destroyed, and the collection
    // then clears away whatever nothing refers to. Both are used afterwards to show that a handle
    // keeps its object alive.
    run(R"(
        function Main()
            local client = Singleton_ZeRedido_NetClient.GetInstance()
            local paths = Singleton_AssetPath.Instance
            Singleton_ZeRedido_NetClient.DestroyInstance()
            Singleton_AssetPath.DestroyInstance()
            collectgarbage()
            stillUsable = tostring(client:IsConnected()) .. " " .. tostring(paths:GetBasePath(7) == "")
            fresh = tostring(Singleton_ZeRedido_NetClient.GetInstance() ~= client)
        end)");
    // The client answers that it is not connected, and the comparison with the empty path holds;
    // the point is that both calls return at all.
    EXPECT_EQ(host.eval("stillUsable"), "false true");
    // After the destruction `GetInstance` makes a new object, and the old handle does not turn
    // into it.
    EXPECT_EQ(host.eval("fresh"), "true");
}

// Every callback kind scripts can make, registered by the runtime and by the layer that owns it.
TEST_F(ScriptBindingsTest, EveryCallbackKindIsRegistered) {
    // Main has nothing to do here; the host is started so that the runtime exists with its
    // registrations made.
    run("function Main() end");
    std::vector<std::string> names = {
        "AssetComplete", "BatchComplete", "WidgetForDrag.Vector2Delegate",
        "System.Action", "System.Action_int", "System.Predicate_int", "System.Comparison_int", "System.Func_int_int",
        "System.Func_bool", "System.Action_PendingOperation",
        "Engine.Events.EventAction", "Engine.Canvas.WillDraw", "Engine.Camera.CameraCallback",
        "Engine.Application.AdvertisingIdHandler", "Engine.Application.LowMemoryCallback",
        "Engine.Application.LogCallback", "Engine.SoundClip.SampleReader", "Engine.SoundClip.SamplePositionSetter",
        "Engine.UI.TextInput.InputValidator", "Tween.TweenCallback"};
    for (const char* type : {"int", "uint", "long", "ulong", "float", "double", "string", "Vector2", "Vector3",
                             "Vector4", "Quaternion", "Color", "Rect", "RectOffset"}) {
        names.push_back(std::string("Tween.Core.Getter_") + type);
        // Each value type has a getter and a setter kind, so the 14 types add 28 names to the 20
        // listed above.
        names.push_back(std::string("Tween.Core.Setter_") + type);
    }
    // Guards the list itself: a name dropped from it by mistake would otherwise just go unchecked.
    ASSERT_EQ(names.size(), 48u);
    const lua::Runtime& runtime = LuaClient::GetMainState(host.fx.engine())->runtime();
    // An expectation and not an assertion, so one run reports all the kinds that are missing, each
    // by name.
    for (const std::string& name : names) EXPECT_NE(runtime.delegateKind(name), nullptr) << name;
}

} // namespace

} // namespace startup
