#include "platform/web/WebBindings.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/bundle/BundleBindings.h"
#include "platform/lua/EngineBindings.h"

namespace {

using luatest::LuaTestState;

class Runner : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "Runner"; }
};

// The engine module bound, the wait functions running on a component, and a file to fetch.
class WebBindingsTest : public ::testing::Test {
protected:
    WebBindingsTest() {
        {
            lua::Binder binder(t.state());
            binder.beginModule(lua::EngineBindings::ModuleName);
            lua::EngineBindings::Register(binder);
            bundle::BundleBindings::Register(binder);
            web::WebBindings::Register(binder);
        }
        t.state().registerWaitFunctions(*t.engine().createObject("runner")->addComponent<Runner>());
        root = t.fixture().builtin().path();
        // The length is given as 9: three bytes of byte-order mark and six characters of version
        // line. The literal is split because a hex escape takes in every hex digit after it, so
        // the 1 would otherwise join \xBF.
        engine::FileSystem::writeFileAtomic(root + "/version.txt", std::string("\xEF\xBB\xBF" "1.0.2\n", 9));
        bundle::BundleWriter writer("remote_ui");
        writer.add("readme.txt", "fetched bundle");
        writer.writeFile(root + "/remote_ui");
    }
    // Fetches `url` in a coroutine that waits until the fetch is done; the fetch is `www` after.
    void fetchInCoroutine(const std::string& url) {
        // The globals are reset on each call, so one test can fetch several times. The URL lands
        // inside a single-quoted Lua string and must therefore hold no quote or backslash.
        t.run("done = false waitedFrames = -1 www = Engine.WebFetch.New('" + url + "') "
              "coroutine.start(function() local first = Engine.Time.frameCount coroutine.www(www) "
              "waitedFrames = Engine.Time.frameCount - first done = true end)");
        ASSERT_TRUE(t.fixture().runUntil([&] { return t.eval<bool>("done"); }, 30)) << "the coroutine never went on";
    }
    // Going through tostring lets nil, booleans and numbers be compared as plain strings, such as
    // "nil" or "239".
    std::string text(const std::string& expression) { return t.eval<std::string>("tostring(" + expression + ")"); }

    LuaTestState t;
    std::string root;
};

TEST_F(WebBindingsTest, AFetchTimeOutIsAPositiveNumberOfSeconds) {
    // In Lua 0/0 is NaN and 1/0 is infinity; a mere check for zero or less would let both through.
    for (const char* bad : {"0", "-1", "0/0", "1/0"}) {
        const std::string error = t.errorOf(std::string("Engine.WebFetch.New('http://127.0.0.1:1/', ") + bad + ")");
        EXPECT_NE(error.find("a fetch's time-out must be a positive number of seconds"), std::string::npos)
            << bad << ": " << error;
    }
    t.run("www = Engine.WebFetch.New('file://" + root + "/version.txt', 2.5)");
    EXPECT_EQ(text("www.url"), "file://" + root + "/version.txt");
}

TEST_F(WebBindingsTest, CoroutineWaitsForAFileFetch) {
    fetchInCoroutine("file://" + root + "/version.txt");
    EXPECT_GE(t.eval<int>("waitedFrames"), 1) << "a file is read on a later frame, not at once";
    EXPECT_EQ(text("www.isDone"), "true");
    EXPECT_EQ(text("www.error"), "nil") << "no error reads as nil";
    EXPECT_EQ(text("www.text"), "1.0.2\n") << "text drops the byte-order mark";
    EXPECT_EQ(text("www.bytes.Length"), "9") << "bytes keep it";
    EXPECT_EQ(text("www.bytes[0]"), "239");
    EXPECT_EQ(text("www.url"), "file://" + root + "/version.txt");
}

TEST_F(WebBindingsTest, FetchResults) {
    const struct {
        const char* file;
        const char* expression;
        const char* expected;
    } cases[] = {
        {"/missing.txt", "www.error ~= nil", "true"},
        {"/missing.txt", "www.text", ""},
        {"/missing.txt", "www.assetBundle", "nil"},
        {"/version.txt", "www.assetBundle", "nil"},
        {"/remote_ui", "www.assetBundle:LoadAsset('readme.txt').text", "fetched bundle"},
        {"/remote_ui", "www.assetBundle == www.assetBundle", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.expression);
        // Each row fetches anew and replaces www, so no row sees a bundle opened by an earlier
        // one.
        fetchInCoroutine("file://" + root + c.file);
        EXPECT_EQ(text(c.expression), c.expected);
    }
}

TEST_F(WebBindingsTest, DisposeLetsGoOfTheBytes) {
    fetchInCoroutine("file://" + root + "/version.txt");
    t.run("www:Dispose()");
    EXPECT_EQ(text("www.bytes.Length"), "0");
    // Scripts are given no Send on a fetch: New has already started it.
    EXPECT_NE(t.errorOf("www:Send()").find("attempt to call method 'Send' (a nil value)"), std::string::npos);
}

} // namespace
