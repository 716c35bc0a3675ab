#include "http/HttpUtilWrap.h"

#include <gtest/gtest.h>

#include <chrono>

#include "http/HttpTestRoutes.h"
#include "http/HttpUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/Lua.h"
#include "platform/lua/LuaTestState.h"
#include "platform/web/TransferDriver.h"

namespace http {

namespace {

// HttpUtil bound into a started Lua state, with a component on the start-up object.
class HttpUtilWrapTest : public ::testing::Test {
protected:
    HttpUtilWrapTest() {
        lua::Binder binder(t.state());
        binder.beginModule(lua::EngineBindings::ModuleName);
        lua::EngineBindings::Register(binder);
        binder.endModule();
        // Registered after endModule(), so scripts find HttpUtil as a global and not inside the
        // engine's module.
        HttpUtilWrap::Register(binder);
        httptest::serveRoutes(server);
    }
    // The condition is tested before the first frame, so one that already holds costs no frame.
    // After 20 seconds the result is false, which lets ASSERT_TRUE end the test instead of hanging
    // it.
    bool framesUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            t.fixture().frame();
            web::TransferDriver::of(t.engine())->waitForActivity(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The server goes last: the engine's transfers close their kept-alive connections first.
    testsupport::TestHttpServer server;
    luatest::LuaTestState t{testsupport::installFrameworkServices};
    // Members are initialised in declaration order, so t has to stay above this line, which uses
    // its engine.
    HttpUtil* http = t.engine().createObject("ClientProxy")->addComponent<HttpUtil>();
};

TEST_F(HttpUtilWrapTest, SendGetHandsTheRawBytesToTheLuaFunction) {
    // The result goes into a global because the later eval is a separate chunk and could not see a
    // local. Setting it to nil first makes "got ~= nil" mean that the callback ran.
    t.run("got = nil; HttpUtil.Instance:sendGet('" + server.url("/binary") + "', function(bytes) got = bytes end)");
    ASSERT_TRUE(framesUntil([&] { return t.eval<bool>("got ~= nil"); }));
    EXPECT_EQ(t.eval<lua::RawBytes>("got").bytes, httptest::binaryBody());
}

// Files are read as a web fetch reads them: by file URL or absolute path, the bytes unchanged.
TEST_F(HttpUtilWrapTest, SendGetReadsFilesByUrlAndByPath) {
    // The length is spelled out because the literal contains a zero: four letters, the zero, 0xff
    // and the newline make 7 bytes, where a plain C string would end after 4.
    const std::string bytes("news\0\xff\n", 7);
    t.fixture().persistent().write("news.txt", bytes);
    const std::string path = t.fixture().persistent().file("news.txt");
    t.run("got = {}; HttpUtil.Instance:sendGet('file://" + path + "', function(b) got.url = b end)"
          "; HttpUtil.Instance:sendGet('" + path + "', function(b) got.path = b end)"
          "; HttpUtil.Instance:sendGet('file:///nonexistent/news.txt', function(b) got.missing = b end)");
    ASSERT_TRUE(framesUntil([&] { return t.eval<bool>("got.url ~= nil and got.path ~= nil"); }));
    EXPECT_EQ(t.eval<lua::RawBytes>("got.url").bytes, bytes);
    EXPECT_EQ(t.eval<lua::RawBytes>("got.path").bytes, bytes);
    // A callback that must not come cannot be waited for, so a few more frames give it the chance
    // to show up before the check.
    t.fixture().frames(3);
    EXPECT_TRUE(t.eval<bool>("got.missing == nil")) << "a failed read calls nothing back";
}

TEST_F(HttpUtilWrapTest, SendRequestHandsTheTextToTheLuaFunction) {
    t.run("got = nil; HttpUtil.Instance:sendRequest('" + server.url("/fail") +
          "', '{}', function(text) got = text end)");
    ASSERT_TRUE(framesUntil([&] { return t.eval<bool>("got ~= nil"); }));
    EXPECT_EQ(t.eval<std::string>("got"), "server says no");
}

TEST_F(HttpUtilWrapTest, WrongArgumentsAreRefusedBeforeAnyRequest) {
    const std::string url = "'" + server.url("/echo") + "'";
    // A colon call passes the instance as the first argument, so one written argument counts as 2.
    // SendPost below is called with a dot and counts only the URL.
    EXPECT_EQ(t.errorOf("HttpUtil.Instance:sendGet(" + url + ")"), "no overload for method takes '2' arguments");
    EXPECT_NE(t.errorOf("HttpUtil.Instance:sendGet(" + url + ", 42)").find("function expected"), std::string::npos);
    EXPECT_NE(t.errorOf("HttpUtil.Instance:sendRequest(" + url + ", '{}', {})").find("function expected"),
              std::string::npos);
    EXPECT_EQ(t.errorOf("HttpUtil.SendPost(" + url + ")"), "no overload for method takes '1' arguments");
    t.fixture().frames(3);
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(HttpUtilWrapTest, NilCallbackStillSendsTheRequest) {
    t.run("HttpUtil.Instance:sendRequest('" + server.url("/echo") + "', 'x', nil)");
    // With no callback to observe, the server's own record is the sign that the request went out.
    ASSERT_TRUE(framesUntil([&] { return server.seen().size() == 1; }));
}

TEST_F(HttpUtilWrapTest, SendPostReturnsTheAnswerOrRaisesTheFailure) {
    EXPECT_EQ(t.eval<std::string>("HttpUtil.SendPost('" + server.url("/echo") + "', '{\"a\":\"中\"}')"),
              "{\"a\":\"中\"}");
    EXPECT_NE(t.errorOf("HttpUtil.SendPost('" + server.url("/fail") + "', '{}')").find("500"), std::string::npos);
}

// The POST answers are text: a leading byte-order mark goes, all three of its bytes; the GET
// answer is the bytes as they came.
TEST_F(HttpUtilWrapTest, PostAnswersLoseTheirByteOrderMarkAndGetAnswersKeepIt) {
    const std::string url = "'" + server.url("/marked") + "'";
    EXPECT_EQ(t.eval<std::string>("HttpUtil.SendPost(" + url + ", '{}')"), httptest::markedText());
    t.run("got = {}; HttpUtil.Instance:sendRequest(" + url + ", '{}', function(text) got.post = text end)"
          "; HttpUtil.Instance:sendGet(" + url + ", function(bytes) got.get = bytes end)");
    ASSERT_TRUE(framesUntil([&] { return t.eval<bool>("got.post ~= nil and got.get ~= nil"); }));
    EXPECT_EQ(t.eval<std::string>("got.post"), httptest::markedText());
    EXPECT_EQ(t.eval<lua::RawBytes>("got.get").bytes, "\xEF\xBB\xBF" + httptest::markedText());
}

TEST_F(HttpUtilWrapTest, TimeoutsAndInstanceAreScriptProperties) {
    t.run("HttpUtil.connectTimeout = 3; HttpUtil.stallTimeout = 4");
    EXPECT_EQ(HttpUtil::connectTimeout(t.engine()), 3);
    EXPECT_EQ(HttpUtil::stallTimeout(t.engine()), 4);
    EXPECT_NE(t.errorOf("HttpUtil.stallTimeout = -1").find("0 or more seconds"), std::string::npos);
    EXPECT_TRUE(t.eval<bool>("HttpUtil.Instance ~= nil"));
    t.run("HttpUtil.Instance = nil");
    EXPECT_EQ(HttpUtil::GetInstance(t.engine()), nullptr);
}

} // namespace

} // namespace http
