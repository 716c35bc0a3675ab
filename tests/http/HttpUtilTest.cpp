#include "http/HttpUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "http/HttpTestRoutes.h"
#include "platform/engine/GameObject.h"
#include "platform/web/TransferDriver.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"

namespace http {

namespace {

using testsupport::TestHttpServer;
using testsupport::freePort;

// An HttpUtil on the start-up object and a real server on 127.0.0.1.
class HttpUtilTest : public ::testing::Test {
protected:
    HttpUtilTest() { httptest::serveRoutes(server); }

    // Collects the answers a callback receives.
    HttpUtil::Callback collect() {
        return [this](const std::string& text) { answers.push_back(text); };
    }

    // The server answers in real time: frames are stepped, waiting on the network in between,
    // until the condition holds or a wall-clock deadline passes.
    bool framesUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The condition is tested before the deadline, so one that the last frame fulfilled still
        // counts even when time has run out.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            fx.frame();
            web::TransferDriver::of(fx.engine())->waitForActivity(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Only the common start of the message is looked for, as the rest gives the reason.
    bool failureLogged() { return log.contains("http 请求错误:"); }

    testsupport::LogCapture log;
    TestHttpServer server;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
    // Owned by the engine, so the pointer must not be used after the component is destroyed or the
    // engine restarted.
    HttpUtil* http = fx.engine().createObject("ClientProxy")->addComponent<HttpUtil>();
    std::vector<std::string> answers;
};

// ---- the component ----

TEST_F(HttpUtilTest, InstanceIsSetWhenTheComponentIsCreatedAndClearedWhenDestroyed) {
    EXPECT_EQ(HttpUtil::GetInstance(fx.engine()), http);
    fx.engine().destroy(http);
    fx.frame();
    EXPECT_EQ(HttpUtil::GetInstance(fx.engine()), nullptr);
}

TEST_F(HttpUtilTest, TimeoutsTakeZeroOrMoreSeconds) {
    HttpUtil::setConnectTimeout(fx.engine(), 0);
    HttpUtil::setStallTimeout(fx.engine(), 2.5);
    HttpUtil::setTimeout(fx.engine(), 0.5);
    EXPECT_EQ(HttpUtil::connectTimeout(fx.engine()), 0);
    EXPECT_EQ(HttpUtil::stallTimeout(fx.engine()), 2.5);
    EXPECT_EQ(HttpUtil::timeout(fx.engine()), 0.5);
    for (double bad : {-1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(HttpUtil::setConnectTimeout(fx.engine(), bad), std::invalid_argument);
        EXPECT_THROW(HttpUtil::setStallTimeout(fx.engine(), bad), std::invalid_argument);
        EXPECT_THROW(HttpUtil::setTimeout(fx.engine(), bad), std::invalid_argument);
    }
    EXPECT_THROW(HttpUtil::setTimeout(fx.engine(), 0), std::invalid_argument) << "the total limit cannot be turned off";
    EXPECT_EQ(HttpUtil::stallTimeout(fx.engine()), 2.5);
    EXPECT_EQ(HttpUtil::timeout(fx.engine()), 0.5);
    fx.restartEngine();
    EXPECT_EQ(HttpUtil::connectTimeout(fx.engine()), HttpUtil::defaultConnectTimeout)
        << "a new engine starts at the defaults";
    EXPECT_EQ(HttpUtil::stallTimeout(fx.engine()), HttpUtil::defaultStallTimeout);
    EXPECT_EQ(HttpUtil::timeout(fx.engine()), HttpUtil::defaultTimeout);
}

// ---- sendRequest ----

TEST_F(HttpUtilTest, SendRequestPostsJsonAndHandsTheAnswerOver) {
    http->sendRequest(server.url("/echo"), R"({"name":"张三"})", collect());
    EXPECT_TRUE(answers.empty()) << "the answer comes on a later frame";
    ASSERT_TRUE(framesUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{R"({"name":"张三"})"});
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/json;charset=utf-8");
    EXPECT_EQ(seen[0].body, R"({"name":"张三"})");
}

// For this POST a 500 is an answer like any other. sendGet differs: there a 404 counts as a
// failure and is logged.
TEST_F(HttpUtilTest, SendRequestHandsTheBodyOfAnErrorStatusToTheCallback) {
    http->sendRequest(server.url("/fail"), "{}", collect());
    ASSERT_TRUE(framesUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"server says no"});
    EXPECT_FALSE(failureLogged());
}

TEST_F(HttpUtilTest, AnEmptyMessageIsAnEmptyPostWithTheJsonContentType) {
    http->sendRequest(server.url("/echo"), "", collect());
    ASSERT_TRUE(framesUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{""});
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/json;charset=utf-8");
    // The length header must be sent even when there is nothing to send.
    EXPECT_EQ(seen[0].contentLength, "0");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(HttpUtilTest, WithoutCallbackTheRequestIsStillMade) {
    http->sendRequest(server.url("/echo"), "dropped answer", nullptr);
    ASSERT_TRUE(framesUntil([&] { return server.seen().size() == 1; }));
    // The server records the request before it answers, so a few more frames give the answer time
    // to come back and be dropped.
    fx.frames(3);
    EXPECT_FALSE(failureLogged());
}

// ---- sendGet ----

TEST_F(HttpUtilTest, SendGetHandsOverTheExactBytesZerosIncluded) {
    http->sendGet(server.url("/binary"), collect());
    ASSERT_TRUE(framesUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].size(), httptest::binaryBody().size());
    // The body begins with a zero byte, so handling it as a C string anywhere on the way would
    // lose all of it.
    EXPECT_EQ(answers[0], httptest::binaryBody());
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].contentType, "") << "a GET sends no headers of its own";
}

TEST_F(HttpUtilTest, FailuresAreLoggedOnceAndNeverCallBack) {
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    struct Case {
        const char* name;
        std::function<void(HttpUtil::Callback)> send;
    } cases[] = {
        {"GET of a closed port", [&](HttpUtil::Callback cb) { http->sendGet(unreachable, std::move(cb)); }},
        {"POST to a closed port", [&](HttpUtil::Callback cb) { http->sendRequest(unreachable, "{}", std::move(cb)); }},
        {"GET answered 404", [&](HttpUtil::Callback cb) { http->sendGet(server.url("/missing"), std::move(cb)); }},
    };
    // The log is cleared for each case, so the count of one is that case's own. The five frames
    // after the first entry would show a second entry or a late callback. The 404 case has to stay
    // last, because the checks after the loop read the final entry.
    for (const Case& c : cases) {
        log.clear();
        c.send(collect());
        ASSERT_TRUE(framesUntil([&] { return failureLogged(); })) << c.name;
        fx.frames(5);
        EXPECT_EQ(log.countContaining("http 请求错误:"), 1u) << c.name;
        EXPECT_TRUE(answers.empty()) << c.name;
    }
    const auto entries = log.entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().level, engine::LogLevel::Info);
    EXPECT_EQ(entries.back().message, "http 请求错误:404 Not Found");
}

TEST_F(HttpUtilTest, AStallingServerTripsTheStallTimeout) {
    HttpUtil::setStallTimeout(fx.engine(), 1);
    http->sendGet(server.url("/stall"), collect());
    http->sendRequest(server.url("/stall"), "{}", collect());
    ASSERT_TRUE(framesUntil([&] { return log.countContaining("http 请求错误:") == 2; }, std::chrono::seconds(30)));
    EXPECT_TRUE(answers.empty());
}

// ---- callbacks ----

TEST_F(HttpUtilTest, CallbacksAreReleasedAfterTheirOneCallOrWhenTheRequestFails) {
    auto answered = std::make_shared<int>(0);
    auto failed = std::make_shared<int>(0);
    http->sendRequest(server.url("/echo"), "x", [answered](const std::string&) { ++*answered; });
    http->sendGet("http://127.0.0.1:" + std::to_string(freePort()) + "/", [failed](const std::string&) { ++*failed; });
    // Each counter is held by the test and by its callback, so a use count of 1 means that the
    // callback has been destroyed.
    ASSERT_TRUE(framesUntil([&] { return answered.use_count() == 1 && failed.use_count() == 1; }))
        << "the requests still hold their callbacks";
    EXPECT_EQ(*answered, 1);
    EXPECT_EQ(*failed, 0);
}

TEST_F(HttpUtilTest, AnErrorInTheCallbackEndsTheTaskAndReachesTheEngine) {
    auto held = std::make_shared<int>(0);
    http->sendRequest(server.url("/echo"), "x",
                      [held](const std::string&) { throw std::runtime_error("callback broke"); });
    ASSERT_TRUE(framesUntil([&] { return fx.engine().errorCount() > 0; }));
    EXPECT_TRUE(log.contains("callback broke"));
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(HttpUtilTest, ADestroyedComponentEndsItsRequestsWithoutCallingBack) {
    auto held = std::make_shared<int>(0);
    http->sendGet(server.url("/stall"), [held](const std::string&) { ++*held; });
    // Waits until the request has reached the server, so that the component is destroyed with the
    // request truly under way.
    ASSERT_TRUE(framesUntil([&] { return server.seen().size() == 1; }));
    fx.engine().destroy(http);
    fx.frames(2);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(*held, 0);
}

// ---- SendPost ----

TEST_F(HttpUtilTest, SendPostSendsUtf8WithItsByteCountAndReturnsTheAnswer) {
    const std::string content = R"({"msg":"你好, wörld 😀"})";
    EXPECT_EQ(HttpUtil::SendPost(fx.engine(), server.url("/echo"), content), content);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].contentLength, std::to_string(content.size()));
    EXPECT_EQ(seen[0].body, content);
    EXPECT_FALSE(failureLogged());
}

TEST_F(HttpUtilTest, SendPostRaisesOnErrorsAndLogsNothing) {
    HttpUtil::setStallTimeout(fx.engine(), 1);
    const std::string urls[] = {server.url("/fail"),
                                "http://127.0.0.1:" + std::to_string(freePort()) + "/",
                                server.url("/stall")};
    for (const std::string& url : urls) {
        EXPECT_THROW(HttpUtil::SendPost(fx.engine(), url, "{}"), std::runtime_error) << url;
    }
    EXPECT_FALSE(failureLogged());
}

} // namespace

} // namespace http
