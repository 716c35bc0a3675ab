// The demo server as games meet it: the real binary, spoken to over loopback TCP with packets
// written byte by byte as docs/demo-server.md tables them, and over HTTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/ChildProcess.h"
#include "apps/DemoServerProcess.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::DemoServerProcess;
using Bytes = std::string;

// ---- the wire format, written out by hand ----

Bytes le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
Bytes le32(std::int32_t v) {
    Bytes b;
    // The cast to unsigned comes before the shift, so a negative number is sent as its two's
    // complement, lowest byte first: -5 becomes FB FF FF FF, which the negative score case relies
    // on.
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}
// The count in front is in bytes and there is no terminator: "bob" becomes 03 00 followed by its
// three letters.
Bytes text(const std::string& s) { return le16(static_cast<int>(s.size())) + s; }
// The length counts the two bytes of the id and the body, but not itself. A packet with an empty
// body and id 3 is therefore 02 00 03 00, and its full size is the length plus 2.
Bytes packet(int id, const Bytes& body) { return le16(static_cast<int>(body.size()) + 2) + le16(id) + body; }

// One received packet without its framing: `body` starts after the length and the id.
struct Packet {
    int id = 0;
    Bytes body;
};

// Reads the documented fields of a body in order.
class Fields {
public:
    // The copy into unsigned chars makes byte() give 0 to 255. A plain char may be signed, and
    // would then spoil the numbers put together from it.
    explicit Fields(const Bytes& b) : b_(b.begin(), b.end()) {}
    // at() throws past the end, so a body that is too short fails the test instead of reading
    // foreign memory.
    int byte() { return b_.at(at_++); }
    int i16() {
        const int v = byte() | (byte() << 8);
        // Values from 32768 up are the negative half of a 16-bit number: 65531 is read as -5.
        return v >= 32768 ? v - 65536 : v;
    }
    std::int32_t i32() {
        std::uint32_t v = 0;
        // The bytes are gathered in an unsigned number, as a top byte of 128 or more would
        // otherwise be shifted into the sign bit.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    std::int64_t i64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return static_cast<std::int64_t>(v);
    }
    std::string str() {
        const int n = byte() | (byte() << 8);
        // A count that runs past the body is cut to what is there, so the caller sees a text that
        // is too short rather than an exception.
        const std::size_t end = std::min(b_.size(), at_ + static_cast<std::size_t>(n));
        std::string s(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(end));
        at_ = end;
        return s;
    }
    // Lets a test prove that a body holds nothing beyond the fields it has read.
    bool atEnd() const { return at_ == b_.size(); }

private:
    std::vector<unsigned char> b_;
    std::size_t at_ = 0;
};

// A game client on a plain blocking socket; every read is bounded by a timeout.
class GameConnection {
public:
    explicit GameConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The result is kept for connected() and not reported here, so a test that cares has to
        // ask for it.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~GameConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const Bytes& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the whole test program. A failed ASSERT_EQ leaves this function but
        // not the test that called it, which goes on to its next read.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // The next packet, or nothing when none came within the timeout or the server closed.
    std::optional<Packet> next(std::chrono::milliseconds timeout = 3000ms) {
        // The deadline is fixed once, so a packet that trickles in piece by piece can't stretch
        // the timeout.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // Four bytes hold the length and the id. For a heartbeat request the length is 6: the
            // whole packet takes 6 + 2 = 8 bytes, and the body is 6 - 2 = 4 of them.
            if (buffer_.size() >= 4) {
                const int length =
                    static_cast<unsigned char>(buffer_[0]) | (static_cast<unsigned char>(buffer_[1]) << 8);
                if (buffer_.size() >= static_cast<std::size_t>(length) + 2) {
                    Packet p{static_cast<std::int16_t>(static_cast<unsigned char>(buffer_[2]) |
                                                       (static_cast<unsigned char>(buffer_[3]) << 8)),
                             buffer_.substr(4, static_cast<std::size_t>(length) - 2)};
                    // Bytes after this packet stay in the buffer. When several answers arrive in
                    // one read, the following calls hand them out one by one without touching the
                    // socket.
                    buffer_.erase(0, static_cast<std::size_t>(length) + 2);
                    return p;
                }
            }
            // The socket is read after the buffer has been tried, so whole packets that came
            // before a close are still returned after it.
            if (!fill(deadline)) return std::nullopt;
        }
    }
    // The next packet with id `id`, passing over others (pushes may come in between).
    std::optional<Packet> nextWithId(int id, std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Each round gets just the time that is left, so passing over packets doesn't extend the
        // wait. Those passed over are dropped for good: a test has to ask for ids in the order in
        // which the server answers.
        while (auto p = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                   std::chrono::steady_clock::now()))) {
            if (p->id == id) return p;
        }
        return std::nullopt;
    }
    // True when the server closes the connection within the timeout (bytes before that are kept).
    bool closedByServer(std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // fill() stops for a close as well as for the deadline, and `closed_` tells the two apart.
        // What arrives meanwhile goes to the buffer, where next() can still find it.
        while (fill(deadline)) {
        }
        return closed_;
    }

private:
    // Does one read of at most 4096 bytes and returns true when it added some to the buffer. False
    // means closed, failed or out of time, and the callers' loops end on it.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        if (closed_) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Less than a whole millisecond is cut to 0 and counts as expired. The check also keeps a
        // negative time from poll(), which would take it as a wait without end.
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed by the server.
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    // Received bytes not yet handed out. next() removes whole packets, so the buffer begins at a
    // packet's length field.
    Bytes buffer_;
};

// The account is followed by the client's version, which the server repeats in its log as "client
// 1.0.0".
Bytes loginBody(const std::string& account) { return text(account) + text("1.0.0"); }

// The fields of a successful login answer, in the order in which they are sent.
struct PlayerSeen {
    int result;
    std::int32_t id;
    std::string name;
    int level;
    std::int32_t score, gold, heartbeatMillis;
};

// Fits an accepted login only. In a refused one the result byte is 1 and a text with the reason
// follows, as the table of refused requests reads it.
PlayerSeen readLogin(const Packet& p) {
    Fields f(p.body);
    PlayerSeen s{};
    s.result = f.byte();
    s.id = f.i32();
    s.name = f.str();
    s.level = f.i16();
    s.score = f.i32();
    s.gold = f.i32();
    s.heartbeatMillis = f.i32();
    // Catches a field added to the answer that this reader doesn't know.
    EXPECT_TRUE(f.atEnd());
    return s;
}

// ---- command line ----

TEST(DemoServerTest, CommandLineAnswersHelpAndRefusesMistakes) {
    // The options of one run, the exit status it must end with, and a piece of text its output
    // must contain.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* output;
    };
    // "outside" has a readable version.txt, so the check gets as far as the path in files.txt that
    // leaves the folder. "nowhere" is not created, so there the version is what fails.
    testsupport::TempDir dir;
    dir.write("outside/version.txt", "1.1.0\n");
    dir.write("outside/files.txt", "../secret|0123|4\n");
    const Case cases[] = {
        {{"--help"}, 0, "ready tcp=PORT http=PORT"},
        {{"-h"}, 0, "  --seconds N"},
        {{"--version"}, 0, "demo-server "},
        {{"--colour"}, 2, "unknown option --colour (see demo-server --help)"},
        {{"--tcp-port", "70000"}, 2, "--tcp-port needs a port from 0 to 65535, not '70000'"},
        {{"--heartbeat", "0"}, 2, "--heartbeat needs seconds above 0"},
        {{"--seconds"}, 2, "missing value after --seconds"},
        {{"--update", dir.file("nowhere")}, 2, "has no readable version.txt"},
        {{"--update", dir.file("outside")}, 2, "names a path outside the folder: '../secret'"},
        {{"--news", dir.file("nowhere.txt")}, 2, "the news file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {DEMO_SERVER_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess server(argv);
        // Nothing here stops the child, so each case has to end by itself: with 0 after an answer,
        // with 2 after a mistake.
        EXPECT_EQ(server.waitForExit(), c.status) << c.args[0] << server.output();
        EXPECT_NE(server.output().find(c.output), std::string::npos) << server.output();
    }
}

TEST(DemoServerTest, StopsOnSigtermOrAtItsTimeLimit) {
    DemoServerProcess server;
    // The destructor stops the server a second time and expects 0 again, so an early stop() has to
    // leave the exit status available.
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.process().output().find("stopping: SIGTERM"), std::string::npos) << server.process().output();

    // No signal is sent to this one. Its own limit of 0.2 s ends it, and the 5 s of the wait leave
    // room for a slow machine.
    ChildProcess limited({DEMO_SERVER_EXE, "--tcp-port", "0", "--http-port", "0", "--seconds", "0.2"});
    EXPECT_EQ(limited.waitForExit(5000ms), 0) << limited.output();
    EXPECT_NE(limited.output().find("stopping: the time limit has passed"), std::string::npos) << limited.output();
}

// A client that would keep its HTTP connection open (as curl does) does not hold a stop back.
TEST(DemoServerTest, AStopDoesNotWaitForAnHttpClientThatKeepsItsConnection) {
    DemoServerProcess server;
    httplib::Client http("127.0.0.1", server.httpPort());
    http.set_keep_alive(true);
    const auto news = http.Get("/news");
    ASSERT_TRUE(news);
    // This header is what lets the server stop at once: it ends the connection after the answer
    // although the client asked to keep it.
    EXPECT_EQ(news->get_header_value("Connection"), "close");
    // `http` is still alive here, so a connection it held would be open during the stop.
    EXPECT_EQ(server.process().terminate(1000ms), 0) << "stopped within a second\n" << server.process().output();
}

TEST(DemoServerTest, APortInUseEndsWithStatusOne) {
    DemoServerProcess first;
    // The HTTP port is left free to choose, so the game port held by `first` is the one thing that
    // can clash.
    ChildProcess second({DEMO_SERVER_EXE, "--tcp-port", std::to_string(first.tcpPort()), "--http-port", "0"});
    EXPECT_EQ(second.waitForExit(), 1) << second.output();
    EXPECT_NE(second.output().find("cannot open the game port"), std::string::npos) << second.output();
}

// ---- the game over TCP ----

TEST(DemoServerTest, LoginHeartbeatShopScoreAndGoodbye) {
    DemoServerProcess server({"--heartbeat", "2"});
    GameConnection c(server.tcpPort());
    ASSERT_TRUE(c.connected());

    // The login packet arrives in two pieces, split inside its length field.
    const Bytes login = packet(1, loginBody("alice"));
    // The body has 14 bytes, 2 + 5 for each of the two texts, so the length is 16, sent as 10 00.
    // The first write carries the 10 alone, and the server must wait for the rest.
    c.send(login.substr(0, 1));
    c.send(login.substr(1));
    auto answer = c.nextWithId(101);
    ASSERT_TRUE(answer);
    const PlayerSeen alice = readLogin(*answer);
    EXPECT_EQ(alice.result, 0);
    // Ids start at 1001 on a fresh server; the next new account, bob, gets 1002 below.
    EXPECT_EQ(alice.id, 1001);
    EXPECT_EQ(alice.name, "alice");
    EXPECT_EQ(alice.level, 1);
    EXPECT_EQ(alice.score, 0);
    EXPECT_EQ(alice.gold, 100);
    EXPECT_EQ(alice.heartbeatMillis, 2000);

    // Several requests in one write are answered in order.
    c.send(packet(2, le32(7)) + packet(3, "") + packet(4, le32(250)));
    answer = c.nextWithId(102);
    ASSERT_TRUE(answer);
    Fields beat(answer->body);
    // The number sent with the heartbeat comes back unchanged, followed by the server's clock.
    EXPECT_EQ(beat.i32(), 7);
    const std::int64_t serverMillis = beat.i64();
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Both programs run on one machine, so a minute is ample, yet a clock given in seconds would
    // miss it by far.
    EXPECT_LT(std::abs(now - serverMillis), 60000) << "the server's clock in milliseconds since 1970";

    answer = c.nextWithId(103);
    ASSERT_TRUE(answer);
    Fields shop(answer->body);
    const int count = shop.i16();
    ASSERT_EQ(count, 3);
    // Of the three entries the first is read: a number, a text, a number and a text, without any
    // separator.
    EXPECT_EQ(shop.i32(), 1);
    EXPECT_EQ(shop.str(), "Iron Sword");
    EXPECT_EQ(shop.i32(), 120);
    EXPECT_EQ(shop.str(), "sword");

    answer = c.nextWithId(104);
    ASSERT_TRUE(answer);
    Fields score(answer->body);
    // The answer carries the new total and then the rank, the same pair as in the log line "250
    // (rank 1)".
    EXPECT_EQ(score.i32(), 250);
    EXPECT_EQ(score.i16(), 1);

    c.send(packet(5, ""));
    answer = c.nextWithId(105);
    ASSERT_TRUE(answer);
    EXPECT_EQ(Fields(answer->body).str(), "See you soon!");
    EXPECT_TRUE(c.closedByServer()) << "the server hangs up after its goodbye";

    // The same account finds its record again, with its score; a new one gets the next id.
    GameConnection again(server.tcpPort());
    // Two logins in one write: the first is accepted with 101, the second refused with 199 because
    // the connection already has its player.
    again.send(packet(1, loginBody("alice")) + packet(1, loginBody("bob")));
    answer = again.nextWithId(101);
    ASSERT_TRUE(answer);
    EXPECT_EQ(readLogin(*answer).score, 250);
    answer = again.nextWithId(199);
    ASSERT_TRUE(answer) << "a second login on one connection is refused";
    GameConnection bob(server.tcpPort());
    bob.send(packet(1, loginBody("bob")));
    answer = bob.nextWithId(101);
    ASSERT_TRUE(answer);
    EXPECT_EQ(readLogin(*answer).id, 1002);

    // The server is stopped before its log is read, so the output is complete.
    server.stop();
    const std::string& log = server.process().output();
    for (const char* line :
         {"tcp #1 login 'alice' (client 1.0.0) -> player 1001", "tcp #1 heartbeat 7", "tcp #1 shop list -> 3 items",
          "tcp #1 score +250 -> 250 (rank 1)", "tcp #1 goodbye", "tcp #1 closed (goodbye)"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// An error in a request must not cost the connection. Each case has one of its own, sends a single
// request and then a heartbeat.
TEST(DemoServerTest, RequestsItCannotServeAreAnsweredWithAnError) {
    struct Case {
        const char* what;
        bool loginFirst;
        Bytes request;
        // 199 is the general error and starts with the id of the failed request. 101 is a login
        // answer, here with result 1. Both go on with the reason as text.
        int answerId;
        int failedId;  // for answer 199
        const char* reason;
    };
    // The packet lengths are right in all of these, so the server still knows where the next
    // packet starts. The mistakes are inside the body: `le32(1) + "!"` has 5 bytes where 4 are
    // wanted, which leaves the 1 byte named in the reason.
    const Case cases[] = {
        {"shop before login", false, packet(3, ""), 199, 3, "log in first"},
        {"score before login", false, packet(4, le32(5)), 199, 4, "log in first"},
        {"unknown id", true, packet(77, "xy"), 199, 77, "unknown message id 77"},
        {"body too long", true, packet(2, le32(1) + "!"), 199, 2, "malformed body: 1 bytes after the last field"},
        {"body too short", true, packet(4, "ab"), 199, 4, "malformed body: the body ends before a 32-bit number"},
        {"text past the end", false, packet(1, le16(50) + "abc"), 199, 1,
         "malformed body: the body ends before the text its count announces"},
        {"negative score", true, packet(4, le32(-5)), 199, 4, "points must be 0 to 1000000"},
        {"bad account", false, packet(1, loginBody("a b")), 101, 0, "the account may hold only letters"},
        {"empty account", false, packet(1, loginBody("")), 101, 0, "the account is empty"},
    };
    DemoServerProcess server;
    for (const Case& c : cases) {
        GameConnection conn(server.tcpPort());
        // Without this login the later cases would be answered with "log in first" and not reach
        // the check they are about.
        if (c.loginFirst) {
            conn.send(packet(1, loginBody("carol")));
            ASSERT_TRUE(conn.nextWithId(101)) << c.what;
        }
        conn.send(c.request);
        const auto answer = conn.nextWithId(c.answerId);
        ASSERT_TRUE(answer) << c.what;
        Fields f(answer->body);
        if (c.answerId == 199) {
            EXPECT_EQ(f.i16(), c.failedId) << c.what;
        } else {
            EXPECT_EQ(f.byte(), 1) << c.what << ": refused";
        }
        EXPECT_NE(f.str().find(c.reason), std::string::npos) << c.what;
        // The connection stays usable after an error.
        conn.send(packet(2, le32(9)));
        // The heartbeat is answered in the cases without a login too.
        EXPECT_TRUE(conn.nextWithId(102)) << c.what;
    }
}

TEST(DemoServerTest, ABadLengthIsAnsweredOnceAndTheConnectionCloses) {
    DemoServerProcess server;
    // The first length is 1, less than the 2 bytes of an id; the second is 0x8000, which is 32768.
    // The sizes are given because the literals contain zero bytes, at which a plain string would
    // end.
    for (const Bytes& bad : {Bytes("\x01\x00\x41", 3), Bytes("\x00\x80\x01\x00", 4)}) {
        GameConnection c(server.tcpPort());
        // The heartbeat behind it is well formed. A 102 would show that the server had gone on
        // reading after it lost the packet boundaries.
        c.send(bad + packet(2, le32(1)));
        // next() and not nextWithId(), so that nothing may come before the error.
        const auto answer = c.next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->id, 199);
        Fields f(answer->body);
        // The place of the failed request's id holds 0 after a framing error.
        EXPECT_EQ(f.i16(), 0);
        EXPECT_NE(f.str().find("bad packet length"), std::string::npos);
        EXPECT_FALSE(c.next(500ms)) << "nothing after a framing error is answered";
        EXPECT_TRUE(c.closedByServer());
    }
}

TEST(DemoServerTest, LoggedInClientsGetTheReleaseAndNotices) {
    testsupport::TempDir dir;
    dir.write("update/version.txt", "1.1.0\n");
    // An empty list is accepted: the release is announced though it has no files.
    dir.write("update/files.txt", "");
    DemoServerProcess server({"--update", dir.file("update"), "--push-every", "0.1"});
    GameConnection c(server.tcpPort());
    c.send(packet(1, loginBody("dave")));
    ASSERT_TRUE(c.nextWithId(101));
    // next() proves the order: the release is the first packet after the login answer, ahead of
    // the notices.
    auto push = c.next();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->id, 120);
    Fields release(push->body);
    // Both pushes share id 120 and differ in the first byte: 2 for a release, 1 for a notice.
    EXPECT_EQ(release.byte(), 2);
    EXPECT_EQ(release.str(), "1.1.0");
    for (int n = 1; n <= 2; ++n) {
        push = c.nextWithId(120);
        ASSERT_TRUE(push);
        Fields notice(push->body);
        EXPECT_EQ(notice.byte(), 1);
        // rfind with position 0 tests just the start of the text, so this means "begins with
        // notice #1: ", and then #2.
        EXPECT_EQ(notice.str().rfind("notice #" + std::to_string(n) + ": ", 0), 0u);
    }
}

TEST(DemoServerTest, AClientSilentForThreeHeartbeatsIsClosed) {
    // Three heartbeats of 0.1 s make the 0.3 s in the log line. The client sends nothing at all,
    // not even a login, so the limit holds before a login as well.
    DemoServerProcess server({"--heartbeat", "0.1"});
    GameConnection c(server.tcpPort());
    EXPECT_TRUE(c.closedByServer(3000ms));
    server.stop();
    EXPECT_NE(server.process().output().find("closed (silent for 0.3 s)"), std::string::npos)
        << server.process().output();
}

// ---- news and the update over HTTP ----

TEST(DemoServerTest, HttpServesTheNewsAndOnlyTheListedUpdateFiles) {
    testsupport::TempDir dir;
    dir.write("update/version.txt", "1.1.0\n");
    // data/lost is listed but not written, and secret.txt below is written but not listed. Either
    // one alone is not enough for a file to be served.
    dir.write("update/files.txt", "data/shop|900150983cd24fb0d6963f7d28e17f72|3\ndata/lost|x|1\n");
    dir.write("update/data/shop", "abc");
    dir.write("update/secret.txt", "not listed");
    dir.write("news.txt", "Big news\n");
    DemoServerProcess server({"--update", dir.file("update"), "--news", dir.file("news.txt")});
    httplib::Client http("127.0.0.1", server.httpPort());
    struct Case {
        const char* path;
        int status;
        // nullptr leaves the body unchecked.
        const char* body;
    };
    // The last /update path leads back to a listed file and is still a 404, as is the one that
    // climbs out to news.txt.
    const Case cases[] = {
        {"/news", 200, "Big news\n"},
        {"/update/version.txt", 200, "1.1.0\n"},
        {"/update/files.txt", 200, "data/shop|900150983cd24fb0d6963f7d28e17f72|3\ndata/lost|x|1\n"},
        {"/update/data/shop", 200, "abc"},
        {"/update/data/lost", 404, nullptr},
        {"/update/secret.txt", 404, nullptr},
        {"/update/../news.txt", 404, nullptr},
        {"/update/data/../data/shop", 404, nullptr},
        {"/elsewhere", 404, nullptr},
    };
    for (const Case& c : cases) {
        const auto res = http.Get(c.path);
        // Tells a request without any response apart from one answered with an error status.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.body) {
            EXPECT_EQ(res->body, c.body) << c.path;
        }
    }
    server.stop();
    const std::string& log = server.process().output();
    EXPECT_NE(log.find("warning: files.txt lists data/lost, which is not in"), std::string::npos) << log;
    // "Big news" and its line end make the 9 bytes.
    EXPECT_NE(log.find("http GET /news -> 200 (9 bytes)"), std::string::npos) << log;
    EXPECT_NE(log.find("http GET /update/secret.txt -> 404"), std::string::npos) << log;

    // Without --update and --news the server still answers both paths: a 404 that says why, and a
    // built-in news text.
    DemoServerProcess bare;
    httplib::Client plain("127.0.0.1", bare.httpPort());
    const auto res = plain.Get("/update/version.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body, "no update is offered\n");
    const auto news = plain.Get("/news");
    ASSERT_TRUE(news);
    EXPECT_NE(news->body.find("Demo server news"), std::string::npos);
}

} // namespace
