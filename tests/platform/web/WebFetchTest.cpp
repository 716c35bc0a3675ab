/*
 * Checks fetches of files and HTTP pages from C++, from their start to their text, bytes, error or
 * bundle. A fetch starts on an engine and is finished by the pump of a later frame, so the tests
 * start it, step frames until isDone holds and only then read the results. Files need one frame,
 * while HTTP answers come from a local server and need finish, which steps as many frames as it
 * takes. Other tests cover the ways round that path: a blocking read, a task that awaits, a held
 * frame loop, disposal, and an engine that goes away first.
 */
#include "platform/web/WebFetch.h"

#include <gtest/gtest.h>

#include "WebTestHelpers.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/web/TransferDriver.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/TestHttpServer.h"

using namespace web;

namespace {

// The length has to be passed: the first byte is zero, so a string built from the bare literal
// would be empty.
const std::string binaryBody("\x00\x01\x02\x00\xff\xfe\x00zero", 10);

class WebFetchTest : public ::testing::Test {
protected:
    WebFetchTest() {
        http.server().Get("/bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(binaryBody, "application/octet-stream");
        });
        http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        http.server().Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broke", "text/plain");
        });
        // Records each request it answers, so a test can tell from http.seen() that a request has
        // reached the server. The handler runs on a thread of the server, not on the one stepping
        // frames.
        http.server().Get("/seen", [this](const httplib::Request& request, httplib::Response& res) {
            http.record(request);
            res.set_content("answered", "text/plain");
        });
        http.start();
    }

    // Gives false if the fetch is still running after runUntil's default of 20 seconds, so callers
    // assert on it before they read results.
    bool finish(const std::shared_ptr<WebFetch>& f) {
        return webtest::runUntil(fx.engine(), [&] { return f->isDone(); });
    }

    testsupport::LogCapture log;
    // The server outlives the engine, whose driver closes the kept-alive connections first.
    testsupport::TestHttpServer http;
    // Declared last because members are destroyed in reverse order: the engine goes first, then
    // the server, then the log capture.
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
};

// ---- files ----

TEST_F(WebFetchTest, FileFetchCompletesOnTheNextFramesPump) {
    fx.persistent().write("version.txt", "1.2.3\n");
    for (const std::string& url :
         {"file://" + fx.persistent().file("version.txt"), fx.persistent().file("version.txt")}) {
        auto fetch = WebFetch::start(fx.engine(), url);
        EXPECT_FALSE(fetch->isDone()) << "a fetch never completes inside start";
        fx.frame();
        ASSERT_TRUE(fetch->isDone()) << url;
        EXPECT_EQ(fetch->error(), "");
        EXPECT_EQ(fetch->text(), "1.2.3\n");
    }
}

TEST_F(WebFetchTest, FailedFileFetchesNameTheirReason) {
    // Bad URLs do not throw from start. They end like a missing file does, on the next frame and
    // with the reason in error().
    const struct {
        std::string url;
        const char* expected;
    } cases[] = {
        {"file:///nonexistent/files.txt", "/nonexistent/files.txt"},
        {fx.persistent().path(), "folder"},
        {"ftp://example/x", "unsupported URL"},
        {"relative/version.txt", "unsupported URL"},
        {"", "empty URL"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count below covers this fetch alone: a failure is
        // logged exactly once.
        log.clear();
        auto fetch = WebFetch::start(fx.engine(), c.url);
        fx.frame();
        ASSERT_TRUE(fetch->isDone()) << c.url;
        EXPECT_NE(fetch->error().find(c.expected), std::string::npos) << c.url << ": " << fetch->error();
        EXPECT_EQ(fetch->assetBundle(), nullptr);
        EXPECT_EQ(log.count("fetch of " + c.url + " failed: " + fetch->error()), 1u) << c.url;
    }
}

TEST_F(WebFetchTest, FetchedBytesOpenAsABundleOnce) {
    bundle::BundleWriter writer("ui_main");
    writer.add("Panel.template", R"({"name": "Panel"})");
    fx.builtin().write("data/ui_main", writer.toBytes());
    fx.builtin().write("data/broken", "not a bundle");
    auto fetch = WebFetch::start(fx.engine(), fx.builtin().file("data/ui_main"));
    // This early call must not settle the answer: the same fetch has to give its bundle once the
    // frame below has completed it.
    EXPECT_EQ(fetch->assetBundle(), nullptr) << "nothing to open before the fetch is done";
    auto broken = WebFetch::start(fx.engine(), fx.builtin().file("data/broken"));
    fx.frame();
    auto bundle = fetch->assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "ui_main");
    // The second call hands out the bundle already opened rather than opening the bytes again.
    EXPECT_EQ(fetch->assetBundle(), bundle);
    EXPECT_EQ(bundle->assetNames(), std::vector<std::string>{"Panel.template"});
    EXPECT_EQ(broken->error(), "") << "the fetch itself worked";
    EXPECT_EQ(broken->assetBundle(), nullptr);
}

// A component whose task waits for a fetch, as bundle loads do.
class Fetcher : public engine::ScriptComponent {
public:
    std::string url;
    std::string result;
    int resumedOnFrame = -1;
    void start() override { startTask(run()); }

private:
    engine::Task run() {
        // The local pointer lives in the coroutine's frame, so this task holds the fetch for as
        // long as it waits.
        auto fetch = WebFetch::start(gameObject()->engine(), url);
        co_await fetch;
        result = fetch->error().empty() ? std::string(fetch->text()) : "error: " + fetch->error();
        resumedOnFrame = static_cast<int>(gameObject()->engine().time().frameCount());
    }
};

// Frame 1 calls start(), which begins the fetch and suspends at the wait. Frame 2 completes the
// fetch and resumes the task within that same frame, hence resumedOnFrame is 2.
TEST_F(WebFetchTest, TasksAwaitFetches) {
    fx.builtin().write("files.txt", "data/ui_main|abc|10\n");
    auto* fetcher = fx.engine().createObject("loader")->addComponent<Fetcher>();
    fetcher->url = fx.builtin().file("files.txt");
    fx.frame();  // start() runs the task up to its wait
    EXPECT_EQ(fetcher->result, "");
    fx.frame();
    EXPECT_EQ(fetcher->result, "data/ui_main|abc|10\n");
    EXPECT_EQ(fetcher->resumedOnFrame, 2);
}

// ---- HTTP ----

// While a debugger holds the frame loop, the engine's held hooks keep the bytes of a transfer
// moving (so that libcurl's own time limits see progress), and the fetch ends at the next frame's
// pump, never while the loop is held (that would call the scripts).
TEST_F(WebFetchTest, AHeldFrameLoopMovesTheBytesAndTheNextFrameEndsTheFetch) {
    auto fetch = WebFetch::start(fx.engine(), http.url("/seen"));
    const auto driver = TransferDriver::of(fx.engine());
    // Up to 200 rounds of at most 20 ms each bound the wait to about 4 seconds, and it ends as
    // soon as the server has seen the request.
    for (int round = 0; round < 200 && http.seen().empty(); ++round) {
        fx.engine().runHeldHooks();
        driver->waitForActivity(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(http.seen().size(), 1u) << "the request left while the loop was held";
    // The answer comes in as the held hooks go on; nothing of it reaches the fetch yet.
    for (int round = 0; round < 10; ++round) {
        fx.engine().runHeldHooks();
        driver->waitForActivity(std::chrono::milliseconds(20));
    }
    // Even if the whole answer has come in by now, completion is left to the frame below.
    EXPECT_FALSE(fetch->isDone());
    fx.frame();
    ASSERT_TRUE(fetch->isDone());
    EXPECT_EQ(fetch->text(), "answered");
}

TEST_F(WebFetchTest, BinaryBodyArrivesExact) {
    auto fetch = WebFetch::start(fx.engine(), http.url("/bin"));
    ASSERT_TRUE(finish(fetch));
    EXPECT_EQ(fetch->error(), "");
    EXPECT_EQ(fetch->responseCode(), 200);
    EXPECT_EQ(fetch->bytes(), binaryBody);
}

TEST_F(WebFetchTest, ErrorStatusNamesTheStatusAndKeepsTheBody) {
    auto missing = WebFetch::start(fx.engine(), http.url("/missing"));
    auto broke = WebFetch::start(fx.engine(), http.url("/teapot"));
    ASSERT_TRUE(finish(missing));
    ASSERT_TRUE(finish(broke));
    // The error is the status code with its standard reason phrase, while the page sent along
    // stays readable through text().
    EXPECT_EQ(missing->error(), "404 Not Found");
    EXPECT_EQ(missing->text(), "no such page");
    EXPECT_EQ(broke->error(), "500 Internal Server Error");
    EXPECT_EQ(missing->assetBundle(), nullptr);
}

TEST_F(WebFetchTest, NetworkFailuresAreErrors) {
    // "onnect" leaves out the first letter so that the message matches with either case. With no
    // HTTP answer at all, the response code stays 0.
    const struct {
        std::string url;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/x", "onnect"},
        {"http://" + webtest::unresolvableHost() + "/x", "resolve"},
    };
    for (const auto& c : cases) {
        auto fetch = WebFetch::start(fx.engine(), c.url);
        ASSERT_TRUE(finish(fetch)) << c.url;
        EXPECT_NE(fetch->error().find(c.expected), std::string::npos) << fetch->error();
        EXPECT_EQ(fetch->responseCode(), 0);
    }
}

// readAll takes no engine and needs no frames: it returns the whole content or throws, with the
// text a fetch would have given as its error.
TEST_F(WebFetchTest, ReadAllReadsAtOnce) {
    fx.builtin().write("version.txt", "1.0.0");
    EXPECT_EQ(WebFetch::readAll(fx.builtin().file("version.txt")), "1.0.0");
    EXPECT_EQ(WebFetch::readAll("file://" + fx.builtin().file("version.txt")), "1.0.0");
    EXPECT_EQ(WebFetch::readAll(http.url("/bin")), binaryBody);
    try {
        WebFetch::readAll(http.url("/missing"));
        ADD_FAILURE() << "an error status was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "404 Not Found");
    }
    EXPECT_THROW(WebFetch::readAll(fx.builtin().file("nothing.txt")), std::runtime_error);
}

TEST_F(WebFetchTest, DisposeEndsARunningFetch) {
    auto fetch = WebFetch::start(fx.engine(), http.url("/bin"));
    fetch->dispose();
    EXPECT_TRUE(fetch->isDone());
    EXPECT_FALSE(fetch->error().empty());
    EXPECT_EQ(TransferDriver::of(fx.engine())->runningCount(), 0u);
    fx.frames(3);  // the driver no longer knows the transfer
    // The file does not exist on purpose. Had the frame still tried to read it, the error would
    // name the missing path instead of the disposal.
    auto file = WebFetch::start(fx.engine(), fx.builtin().path() + "/none");
    file->dispose();
    fx.frame();
    EXPECT_EQ(file->error(), "fetch disposed") << "a disposed file fetch does not complete later";
}

// Uses no fixture class, since the engine has to end in the middle of the test while the server
// and the fetch live on. No frame is stepped before the engine goes, so the transfer is still open
// at that moment.
TEST(WebFetchEngineTest, FetchRunningWhenTheEngineGoesEndsWithAnError) {
    testsupport::LogCapture log;
    testsupport::TestHttpServer http;
    http.server().Get("/x",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    http.start();
    std::shared_ptr<WebFetch> fetch;
    {
        testsupport::EngineFixture fx{testsupport::installPlatformServices};
        fetch = WebFetch::start(fx.engine(), http.url("/x"));
    }
    EXPECT_TRUE(fetch->isDone());
    EXPECT_NE(fetch->error().find("engine stopped"), std::string::npos) << fetch->error();
    testsupport::EngineFixture next{testsupport::installPlatformServices};  // a new engine gets a driver of its own
    fetch = WebFetch::start(next.engine(), http.url("/x"));
    ASSERT_TRUE(webtest::runUntil(next.engine(), [&] { return fetch->isDone(); }));
    EXPECT_EQ(fetch->text(), "x");
}

} // namespace
