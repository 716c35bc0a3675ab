/*
 * Checks how a script name becomes a bundle key and an asset name, and which copy of a script
 * bundle, built-in or persistent, ends up being read. The fixture writes a built-in tree before
 * the test body runs; a test may then add, sign or damage files, call openAll() to fill the
 * fixture's loader, and read scripts back through that same loader. Files and the script key must
 * be in place before openAll(). The trees hold different source texts, so the text read shows
 * which copy was used.
 */
#include "startup/ScriptLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptTree.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Ed25519.h"
#include "platform/bundle/SignedFileList.h"
#include "platform/engine/FileSystem.h"
#include "startup/LuaConst.h"
#include "startup/ScriptBundleOpener.h"
#include "startup/ScriptSignature.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace startup {

namespace {

// Folders are lower-cased and joined to "lua" with underscores; the last part gets ".lua.bytes"
// whether or not the name ended in ".lua". So "net/proto/Login" gives the key "lua_net_proto" and
// the asset "Login.lua.bytes". A leading slash adds no empty folder: "/Main.lua" keeps the plain
// key "lua".
TEST(ScriptNameTest, KeysAndAssetNames) {
    const struct {
        const char* script;
        const char* key;
        const char* asset;
    } cases[] = {
        {"Main.lua", "lua", "Main.lua.bytes"},
        {"Main", "lua", "Main.lua.bytes"},
        {"net/proto/Login", "lua_net_proto", "Login.lua.bytes"},
        {"UI/Login", "lua_ui", "Login.lua.bytes"},
        {"a/b.lua", "lua_a", "b.lua.bytes"},
        {"/Main.lua", "lua", "Main.lua.bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptLoader::bundleKeyFor(c.script), c.key) << c.script;
        EXPECT_EQ(ScriptLoader::assetNameFor(c.script), c.asset) << c.script;
    }
    EXPECT_EQ(ScriptLoader::registrationKey("lua/lua_ui.bundle"), "lua_ui");
    EXPECT_EQ(ScriptLoader::registrationKey("lua/lua_proto.v2.bundle"), "lua_proto.v2") << "only the extension goes";
    EXPECT_EQ(ScriptLoader::registrationKey("lua_net"), "lua_net");
}

// A built-in and a persistent directory under a running engine (with a loader of its own). The
// script key the tests set is put back afterwards.
class ScriptLoaderTest : public ::testing::Test {
protected:
    // The key is reached through static calls, without an engine, so a key set by one test would
    // reach the next unless the old one is kept here.
    ScriptLoaderTest() : scriptKey(ScriptSignature::publicKey()) {
        builtinTree.script("lua", "Main.lua.bytes", "return 'built-in main'")
            .script("lua_net", "Login.lua.bytes", "return 'built-in login'")
            .script("lua_ui", "Login.lua.bytes", "return 'ui login'");
        builtinTree.write(fx.builtin().path());
    }
    ~ScriptLoaderTest() override { ScriptSignature::setPublicKey(scriptKey); }
    // Fills the same loader that read() uses, making it if need be; after drop() that is a new,
    // empty one.
    std::shared_ptr<bundle::AssetBundle> openAll() { return ScriptBundleOpener(fx.engine(), loader()).open(); }
    std::string read(const std::string& name) { return loader().read(name).value_or("<none>"); }
    // The host's loader of one script state: made on first use, `fresh` after drop().
    ScriptLoader& loader() {
        if (!loader_) loader_ = std::make_unique<ScriptLoader>(LuaConst::of(fx.engine()));
        return *loader_;
    }
    void drop() { loader_.reset(); }

    // The order of these members matters. The log capture is made before the engine and outlives
    // it, so it listens during the engine's set-up and teardown; loader_ comes last, so it is
    // destroyed before the engine whose constants it was made with.
    const std::string scriptKey;
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{[](engine::Engine& e) {
        testsupport::installFrameworkServices(e);
        LuaConst::install(e);
    }};
    ScriptTree builtinTree;
    std::unique_ptr<ScriptLoader> loader_;
};

TEST_F(ScriptLoaderTest, ReadsScriptsByKeyAndAssetName) {
    auto manifest = openAll();
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(read("Main.lua"), "return 'built-in main'");
    EXPECT_EQ(read("net/Login"), "return 'built-in login'");
    EXPECT_EQ(read("UI/Login"), "return 'ui login'") << "the folder part is lower-cased for the key";
    EXPECT_EQ(read("net/Missing"), "<none>");
    EXPECT_EQ(read("nobundle/X"), "<none>");
    // These are lua, lua_net and lua_ui: the manifest bundle is not counted, and the failed reads
    // above added nothing.
    EXPECT_EQ(loader().bundleCount(), 3u);
}

TEST_F(ScriptLoaderTest, PersistentCopyIsChosenFileByFile) {
    ScriptTree update;
    // The "x" scripts only bring their keys into the manifest; their bundles are not written.
    update.script("lua", "Main.lua.bytes", "return 'updated main'")
        .script("lua_net", "Login.lua.bytes", "x")
        .script("lua_ui", "Login.lua.bytes", "x");
    // The persistent copy holds the manifest and one bundle only; the others come from the built-in copy.
    update.write(fx.persistent().path(), true, {"lua"});
    openAll();
    EXPECT_EQ(read("Main.lua"), "return 'updated main'");
    EXPECT_EQ(read("net/Login"), "return 'built-in login'");
    EXPECT_TRUE(log.contains("persistent script bundles are not verified")) << "no key: one warning per opening";
}

TEST_F(ScriptLoaderTest, MissingManifestFailsAndUnreadableBundleIsAbsent) {
    // The manifest still lists this bundle, so the opener meets a file it cannot load and must go
    // on with the others.
    engine::FileSystem::writeFileAtomic(fx.builtin().path() + "/Android/lua/lua_net.bundle", "not a zip");
    openAll();
    EXPECT_EQ(read("net/Login"), "<none>");
    EXPECT_EQ(read("Main.lua"), "return 'built-in main'");
    // With no persistent copy either, this leaves no manifest anywhere. The loader is dropped so
    // that the second opening starts from an empty one.
    std::filesystem::remove(fx.builtin().path() + "/Android/Android");
    drop();
    EXPECT_THROW(openAll(), std::runtime_error);
}

TEST_F(ScriptLoaderTest, DroppingTheLoaderUnloadsItsBundles) {
    auto manifest = openAll();
    auto mainBytes = loader().read("Main.lua");
    ASSERT_TRUE(mainBytes);
    // A second bundle object over the same file, registered under a key of its own. The test's
    // pointer keeps the object alive past drop(), so isLoaded() can show that the loader unloaded
    // it rather than just let go of it.
    auto kept = bundle::AssetBundle::loadFromFile(fx.builtin().path() + "/Android/lua/lua.bundle");
    loader().registerBundle("kept", kept);
    drop();
    EXPECT_FALSE(kept->isLoaded()) << "a dropped loader unloads the bundles registered with it";
    EXPECT_TRUE(loader().searchPaths().empty()) << "the next state's loader starts empty";
    EXPECT_EQ(loader().bundleCount(), 0u);
}

TEST_F(ScriptLoaderTest, LaterBundleWithTheSameFileNameWins) {
    const std::string android = fx.builtin().path() + "/Android/";
    std::filesystem::create_directories(android + "other");
    // Both files get the registration key "lua", since folder and extension drop out of it. The
    // manifest below lists other/lua.bundle second, so that bundle takes over the key.
    for (const auto& [file, text] : {std::pair{"lua/lua.bundle", "first"}, std::pair{"other/lua.bundle", "second"}}) {
        bundle::BundleWriter writer("lua");
        writer.add("Main.lua.bytes", text);
        writer.writeFile(android + file);
    }
    bundle::BundleWriter manifest("Android");
    manifest.add("BundleManifest", bundle::BundleManifest::toJson(
                                            {{"lua/lua.bundle", {}, {}}, {"other/lua.bundle", {}, {}}}));
    manifest.writeFile(android + "Android");
    openAll();
    EXPECT_EQ(read("Main.lua"), "second");
}

TEST_F(ScriptLoaderTest, ErrorTextListsThePlacesLookedAt) {
    ScriptLoader& loader = this->loader();
    loader.addSearchPath("/s/?.lua");
    loader.addSearchPath("/t/?/init.lua");
    // The repeated path is kept once: the texts below name /s/ a single time.
    loader.addSearchPath("/s/?.lua");
    EXPECT_EQ(loader.errorText("net/proto/Login.lua"),
              "\n\tno file '/s/net/proto/Login.lua'\n\tno file '/t/net/proto/Login/init.lua'"
              "\n\tno file 'Login.lua' in lua_net_proto.bundle");
    // The error text keeps the name's own case, lua_UI, while the key used for reading is lua_ui.
    EXPECT_EQ(loader.errorText("UI/Main"), "\n\tno file '/s/UI/Main.lua'\n\tno file '/t/UI/Main/init.lua'"
                                           "\n\tno file 'Main.lua' in lua_UI.bundle");
    EXPECT_EQ(loader.errorText("Main.lua"), "\n\tno file '/s/Main.lua'\n\tno file '/t/Main/init.lua'"
                                            "\n\tno file 'Main.lua' in lua.bundle");
    EXPECT_EQ(loader.errorText("/abs/x.lua"), "/abs/x.lua");
}

TEST_F(ScriptLoaderTest, DirectoryModeReadsAlongSearchPaths) {
    // Set before the loader is first made, so that the loader works in directory mode from the
    // start.
    LuaConst::of(fx.engine()).zip = false;
    ScriptLoader& loader = this->loader();
    fx.persistent().write("scripts/net/Login.lua", "dir login");
    loader.addSearchPath(fx.persistent().path() + "/scripts/?.lua");
    EXPECT_EQ(read("net/Login"), "dir login");
    EXPECT_EQ(read("net/Login.lua"), "dir login");
    EXPECT_EQ(read(fx.persistent().path() + "/scripts/net/Login"), "dir login")
        << "absolute names are used as they are";
    EXPECT_EQ(read("net/None"), "<none>");
    EXPECT_EQ(loader.errorText("net/None"), "\n\tno file '" + fx.persistent().path() + "/scripts/net/None.lua'");
}

// ---- signed script updates ----

class SignedScriptTest : public ScriptLoaderTest {
protected:
    SignedScriptTest() {
        update.script("lua", "Main.lua.bytes", "return 'signed main'")
            .script("lua_net", "Login.lua.bytes", "return 'signed login'")
            .script("lua_ui", "Login.lua.bytes", "return 'signed ui'");
        update.write(fx.persistent().path());
    }
    // Lists the named files with their present bytes and signs that list, so it must run after
    // they are written; a file changed later no longer matches. Names are relative to the Android
    // folder and must exist, as the read result is dereferenced at once.
    void signPersistent(const std::string& privatePem, const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& n : names) files.emplace_back(n, *engine::FileSystem::tryReadFile(dir() + "/" + n));
        const std::string list = bundle::SignedFileList::makeList(files, "1.0.0");
        engine::FileSystem::writeFileAtomic(dir() + "/" + bundle::SignedFileList::listFileName, list);
        engine::FileSystem::writeFileAtomic(dir() + "/" + bundle::SignedFileList::signatureFileName,
                                            bundle::Ed25519::sign(privatePem, list));
    }
    std::string dir() const { return fx.persistent().path() + "/Android"; }

    ScriptTree update;
    bundle::Ed25519::KeyPair keys = bundle::Ed25519::generate();
    std::vector<std::string> all{"Android", "lua/lua.bundle", "lua/lua_net.bundle", "lua/lua_ui.bundle"};
};

TEST_F(SignedScriptTest, ValidUpdateIsUsed) {
    signPersistent(keys.privatePem, all);
    ScriptSignature::setPublicKey(keys.publicPem);
    openAll();
    EXPECT_EQ(read("Main.lua"), "return 'signed main'");
    EXPECT_EQ(read("net/Login"), "return 'signed login'");
    EXPECT_EQ(log.countContaining("not used"), 0u);
    EXPECT_FALSE(log.contains("not verified"));
}

TEST_F(SignedScriptTest, TamperedOrUnlistedBundleFallsBackToBuiltIn) {
    signPersistent(keys.privatePem, {"Android", "lua/lua.bundle", "lua/lua_ui.bundle"});
    ScriptTree tampered;
    tampered.script("lua", "Main.lua.bytes", "return 'evil main'")
        .script("lua_net", "Login.lua.bytes", "x")
        .script("lua_ui", "Login.lua.bytes", "x");
    // Rewrites only lua.bundle, after the signing, and leaves the signed manifest alone. With
    // lua_net missing from the list, two bundles are refused and lua_ui still passes, hence the
    // count of 2 below.
    tampered.write(fx.persistent().path(), false, {"lua"});
    ScriptSignature::setPublicKey(keys.publicPem);
    openAll();
    EXPECT_EQ(read("Main.lua"), "return 'built-in main'") << "tampered after signing";
    EXPECT_EQ(read("net/Login"), "return 'built-in login'") << "not in the signed list";
    EXPECT_EQ(read("UI/Login"), "return 'signed ui'");
    EXPECT_EQ(log.countContaining("its digest is not in the signed list"), 2u);
}

TEST_F(SignedScriptTest, BadSignatureUsesBuiltInEverywhere) {
    const auto other = bundle::Ed25519::generate();
    // The list matches the files but is signed with another key pair, so even unchanged persistent
    // bundles are passed over.
    signPersistent(other.privatePem, all);
    ScriptSignature::setPublicKey(keys.publicPem);
    openAll();
    EXPECT_EQ(read("Main.lua"), "return 'built-in main'");
    EXPECT_EQ(read("UI/Login"), "return 'ui login'");
    EXPECT_TRUE(log.contains("the signed list is not valid"));
}

TEST_F(SignedScriptTest, NoKeyUsesPersistentCopiesUnverified) {
    openAll();
    EXPECT_EQ(read("Main.lua"), "return 'signed main'");
    // One warning covers the whole opening, although three persistent bundles are in place.
    EXPECT_EQ(log.countContaining("persistent script bundles are not verified"), 1u);
}

} // namespace

} // namespace startup
