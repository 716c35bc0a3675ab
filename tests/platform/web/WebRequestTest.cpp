/*
 * Checks single web requests against a local server: what is sent, what comes back, and how
 * failures are told apart. A request is filled in first, then sent on an engine, and its results
 * are read once finish has stepped frames until it is done. An error status counts as an HTTP
 * error with a body, whereas a failure to get any answer is a network error with code 0. The
 * blocking post needs no engine and throws in both cases.
 */
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "WebTestHelpers.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/TestHttpServer.h"

using namespace web;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() {
        // Echoes what it received: method, content type, content length and body.
        http.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Five fields parted by bars; a header that was not sent leaves its field empty. An
            // empty JSON post without X-Game comes back as
            // "POST|application/json;charset=utf-8|0||".
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("Content-Length") + "|" + req.get_header_value("X-Game") + "|" +
                                req.body,
                            "text/plain");
        });
        http.server().Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body, "text/plain");
        });
        http.server().Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"error\":\"down\"}", "application/json");
        });
        // Holds the answer back until the test lets it go: a server that stalls.
        http.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The flag is the wait's condition, so a handler that arrives after letGo() answers at
            // once, and a spurious wake-up does not release it.
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            res.set_content("late", "text/plain");
        });
        http.start();
    }
    // A handler may still be blocked in /stall when the test ends. It is released here, before the
    // server and the mutex it waits on are destroyed.
    ~WebRequestTest() override { letGo(); }

    void letGo() {
        {
            // Set under the mutex so that a handler between its check of the flag and its sleep
            // cannot miss the change.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }

    bool finish(const WebRequest& r) {
        return webtest::runUntil(fx.engine(), [&] { return r.isDone(); });
    }

    // Declared before the server and thus destroyed after it, because the /stall handler uses
    // these three.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    testsupport::LogCapture log;
    // The server outlives the engine, whose driver closes the kept-alive connections first.
    testsupport::TestHttpServer http;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
};

TEST_F(WebRequestTest, PostSendsRawBodyAndHeaders) {
    WebRequest request(http.url("/echo"), "POST");
    request.setUploadBody("{\"id\":1}");
    request.setRequestHeader("Content-Type", "application/json;charset=utf-8");
    request.setRequestHeader("X-Game", "old");
    request.setRequestHeader("x-game", "demo");  // names compare without case: replaces
    request.send(fx.engine());
    EXPECT_FALSE(request.isDone());
    ASSERT_TRUE(finish(request));
    EXPECT_FALSE(request.isNetworkError());
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.error(), "");
    // The 8 is the Content-Length of {"id":1}, and "demo" shows that the second spelling of X-Game
    // replaced "old" instead of adding to it.
    EXPECT_EQ(request.downloadText(), "POST|application/json;charset=utf-8|8|demo|{\"id\":1}");
}

TEST_F(WebRequestTest, EmptyBodyAndOtherMethods) {
    WebRequest empty(http.url("/echo"), "POST");
    empty.setUploadBody("");
    empty.setRequestHeader("Content-Type", "application/json;charset=utf-8");
    WebRequest put(http.url("/echo"), "PUT");
    put.setUploadBody("p");
    // Both requests run side by side on one engine, so the frames stepped for the first also move
    // the second.
    empty.send(fx.engine());
    put.send(fx.engine());
    ASSERT_TRUE(finish(empty));
    ASSERT_TRUE(finish(put));
    EXPECT_EQ(empty.downloadText(), "POST|application/json;charset=utf-8|0||");
    EXPECT_EQ(put.downloadText(), "PUT|p");
}

TEST_F(WebRequestTest, ErrorStatusIsNoNetworkErrorAndKeepsItsBody) {
    WebRequest request(http.url("/fail"), "POST");
    request.setUploadBody("{}");
    request.send(fx.engine());
    ASSERT_TRUE(finish(request));
    EXPECT_FALSE(request.isNetworkError());
    EXPECT_TRUE(request.isHttpError());
    EXPECT_EQ(request.responseCode(), 500);
    EXPECT_EQ(request.error(), "500 Internal Server Error");
    EXPECT_EQ(request.downloadText(), "{\"error\":\"down\"}");
}

TEST_F(WebRequestTest, NetworkErrorsAreFlagged) {
    // Unlike a fetch, a request refuses file URLs. The refusal shows up as a network error once
    // the request is done, not as an exception from send().
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/",
        "http://" + webtest::unresolvableHost() + "/",
        "file:///etc/hostname",  // only the web is spoken
    };
    for (const auto& url : urls) {
        WebRequest request(url, "POST");
        request.send(fx.engine());
        ASSERT_TRUE(finish(request)) << url;
        EXPECT_TRUE(request.isNetworkError()) << url;
        EXPECT_FALSE(request.error().empty());
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_EQ(request.downloadBytes(), "");
    }
}

TEST_F(WebRequestTest, StallTimeoutEndsASilentTransfer) {
    WebRequest request(http.url("/stall"));
    // The server stays silent for good, so only this one-second limit can end the transfer well
    // before finish gives up at 20 seconds. The message looked for below is libcurl's own.
    request.setStallTimeout(1);
    request.send(fx.engine());
    ASSERT_TRUE(finish(request));
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_NE(request.error().find("Operation too slow"), std::string::npos) << request.error();
}

TEST_F(WebRequestTest, AbortEndsTheRequest) {
    WebRequest request(http.url("/stall"));
    request.send(fx.engine());
    fx.frame();
    // The abort takes effect at once: no further frame is needed for the request to be done.
    request.abort();
    EXPECT_TRUE(request.isDone());
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_EQ(request.error(), "Request aborted");
}

TEST_F(WebRequestTest, BlockingPostReturnsTheAnswerOrThrows) {
    const std::string body = "{\"name\":\"\xE5\xBC\xA0\xE4\xB8\x89\"}";  // two Chinese characters, six bytes
    EXPECT_EQ(WebRequest::postBlocking(http.url("/echo"), "application/json", body),
              "POST|application/json|" + std::to_string(body.size()) + "||" + body);
    try {
        WebRequest::postBlocking(http.url("/fail"), "application/json", "{}");
        ADD_FAILURE() << "an error status did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "500 Internal Server Error");
    }
    EXPECT_THROW(WebRequest::postBlocking("http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/",
                                          "application/json", "{}"),
                 std::runtime_error);
}

} // namespace
