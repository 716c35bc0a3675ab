/*
 * Runs one client connection as a chain of asio callbacks. Received bytes are collected and cut
 * into packets, each packet is dispatched to a handler, and the handlers answer through a queue
 * that is written one packet at a time. Each pending callback holds a shared pointer to the
 * session, so the object lives until the last of them has run, and closed_ makes late ones return
 * early. The flags and queues carry no lock, so all of this must run on one thread.
 */
#include "GameSession.h"

#include "GameServer.h"

namespace demo {

namespace {

const char* const kNotices[] = {
    "Double gold this weekend!",
    "The arena opens at 20:00.",
    "Server maintenance on Tuesday at 05:00.",
};

// The bytes are joined as an int and then narrowed, so FF FF becomes 65535 and then -1; a length
// above 32767 therefore arrives as a negative number.
std::int16_t littleInt16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// to_string gives six decimals: 15000 ms is "15.000000", trimmed to "15." and then "15"; 1500 ms
// ends as "1.5". The decimal point stops the trimming, so zeros of the whole part survive.
std::string seconds(std::chrono::milliseconds ms) {
    std::string text = std::to_string(static_cast<double>(ms.count()) / 1000.0);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " s";
}

} // namespace

GameSession::GameSession(GameServer& server, asio::ip::tcp::socket socket, int id)
    : server_(server),
      socket_(std::move(socket)),
      id_(id),
      idleTimer_(socket_.get_executor()),
      pushTimer_(socket_.get_executor()) {}

// Needs a shared_ptr to own the session already, because the timer and the read both call
// shared_from_this; that is why this work is not in the constructor.
void GameSession::start() {
    std::error_code ec;
    const auto peer = socket_.remote_endpoint(ec);
    log("connected from " + (ec ? std::string("?") : peer.address().to_string() + ":" + std::to_string(peer.port())));
    armIdleTimer();
    readMore();
}

void GameSession::log(const std::string& text) { server_.log().line("tcp #" + std::to_string(id_) + " " + text); }

// ---- receiving ----

void GameSession::readMore() {
    // The read fills chunk_, a member, so the buffer stays valid for as long as self keeps the
    // session alive.
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](std::error_code ec, std::size_t count) {
        if (self->closed_) return;
        if (ec) {
            self->close(ec == asio::error::eof ? "the client closed the connection" : "read failed: " + ec.message());
            return;
        }
        self->takeBytes(count);
        // Once a final answer is queued no new read starts; the write callback then keeps the
        // session alive until it closes.
        if (!self->closed_ && !self->closeWhenSent_) self->readMore();
    });
}

// Bytes after the last whole packet wait for the next read.
void GameSession::takeBytes(std::size_t count) {
    pending_.insert(pending_.end(), chunk_.begin(), chunk_.begin() + static_cast<std::ptrdiff_t>(count));
    // Received bytes restart the silence limit even when they complete no packet.
    armIdleTimer();
    std::size_t at = 0;
    // The flags are tested on each round because a handler can end the session: packets that
    // arrived behind a goodbye in the same read are not dispatched.
    while (!closeWhenSent_ && !closed_ && pending_.size() - at >= 2) {
        const int length = littleInt16(&pending_[at]);
        if (length < 2) {
            // Nothing after a bad length can be framed again: answer once and hang up.
            log("framing error: length field " + std::to_string(length));
            send(MSG_ERROR, errorNotice(0, "bad packet length " + std::to_string(length)));
            closeAfterSending("framing error");
            break;
        }
        // The length leaves out its own two bytes. A heartbeat has length 6 (id 2, sequence 4), so
        // 8 bytes must be here before it is cut, and at then moves on by 8.
        if (pending_.size() - at < static_cast<std::size_t>(length) + 2) break;
        const std::int16_t id = littleInt16(&pending_[at + 2]);
        const std::string_view body(reinterpret_cast<const char*>(&pending_[at + HEADER_BYTES]),
                                    static_cast<std::size_t>(length) - 2);
        dispatch(id, body);
        at += static_cast<std::size_t>(length) + 2;
    }
    // Erasing waits until the loop is over, since the body views handed to the handlers point into
    // pending_.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

// A malformed body does not end the session: the length field has already marked where the next
// packet starts, so the error is answered under the request's id and reading goes on.
void GameSession::dispatch(std::int16_t id, std::string_view body) {
    try {
        switch (id) {
        case MSG_LOGIN: onLogin(body); break;
        case MSG_HEARTBEAT: onHeartbeat(body); break;
        case MSG_SHOP_LIST: onShopList(body); break;
        case MSG_SCORE_UPDATE: onScoreUpdate(body); break;
        case MSG_GOODBYE: onGoodbye(body); break;
        default:
            log("unknown message id " + std::to_string(id));
            send(MSG_ERROR, errorNotice(id, "unknown message id " + std::to_string(id)));
        }
    } catch (const MalformedBody& e) {
        log("malformed body of message " + std::to_string(id) + ": " + e.what());
        send(MSG_ERROR, errorNotice(id, std::string("malformed body: ") + e.what()));
    }
}

// Sends the refusal itself, so a handler that gets false only has to return.
bool GameSession::requireLogin(std::int16_t id) {
    if (playerId_) return true;
    log("message " + std::to_string(id) + " before login");
    send(MSG_ERROR, errorNotice(id, "log in first"));
    return false;
}

// ---- requests ----

void GameSession::onLogin(std::string_view body) {
    BodyReader reader(body);
    const LoginRequest request = LoginRequest::read(reader);
    if (playerId_) {
        log("second login refused");
        send(MSG_ERROR, errorNotice(MSG_LOGIN, "already logged in"));
        return;
    }
    // A refused account leaves playerId_ empty, so the client may try again on the same
    // connection.
    if (auto why = PlayerStore::checkAccount(request.account)) {
        log("login refused: " + *why);
        send(MSG_LOGIN_RESULT, LoginResult::refused(*why));
        return;
    }
    const PlayerRecord& player = server_.players().login(request.account);
    playerId_ = player.playerId;
    log("login '" + request.account + "' (client " + request.clientVersion + ") -> player " +
        std::to_string(player.playerId));
    // Queued before the release push, so the client learns its login result first.
    send(MSG_LOGIN_RESULT, LoginResult::accepted(player, static_cast<std::int32_t>(server_.rules().heartbeat.count())));
    if (!server_.rules().release.empty()) {
        send(MSG_PUSH, Push::make(Push::RELEASE, server_.rules().release));
        log("push release " + server_.rules().release);
    }
    // Reached only by the one login a session accepts, so a single chain of notices runs per
    // connection.
    armPushTimer();
}

// Works before login too, so a client can keep its connection open while it has no player yet.
void GameSession::onHeartbeat(std::string_view body) {
    BodyReader reader(body);
    const Heartbeat beat = Heartbeat::read(reader);
    log("heartbeat " + std::to_string(beat.sequence));
    send(MSG_HEARTBEAT_ANSWER, Heartbeat::answer(beat.sequence, nowMillis()));
}

void GameSession::onShopList(std::string_view body) {
    // A fresh reader stands at position 0, so end() throws MalformedBody unless the body is empty.
    BodyReader(body).end();
    if (!requireLogin(MSG_SHOP_LIST)) return;
    const auto& shop = server_.rules().shop;
    log("shop list -> " + std::to_string(shop.size()) + " items");
    send(MSG_SHOP_ITEMS, shopItems(shop));
}

void GameSession::onScoreUpdate(std::string_view body) {
    BodyReader reader(body);
    const ScoreUpdate update = ScoreUpdate::read(reader);
    if (!requireLogin(MSG_SCORE_UPDATE)) return;
    // Both limits are allowed. Refusing negative points here means an update can never lower a
    // score.
    if (update.points < 0 || update.points > MAX_SCORE_GAIN) {
        log("score update refused: " + std::to_string(update.points) + " points");
        send(MSG_ERROR, errorNotice(MSG_SCORE_UPDATE, "points must be 0 to " + std::to_string(MAX_SCORE_GAIN)));
        return;
    }
    const std::int32_t total = server_.players().addScore(*playerId_, update.points);
    const std::int16_t rank = server_.players().rankOf(*playerId_);
    log("score +" + std::to_string(update.points) + " -> " + std::to_string(total) + " (rank " + std::to_string(rank) +
        ")");
    send(MSG_SCORE_RESULT, ScoreUpdate::result(total, rank));
}

void GameSession::onGoodbye(std::string_view body) {
    BodyReader(body).end();
    log("goodbye");
    send(MSG_GOODBYE_ANSWER, goodbyeAnswer("See you soon!"));
    closeAfterSending("goodbye");
}

// ---- sending ----

void GameSession::send(std::int16_t id, const BodyWriter& body) {
    if (closed_) return;
    outgoing_.push_back(packet(id, body));
    // While a write is in flight its callback picks up the new packet; starting a second write
    // here could mix the bytes of two packets.
    if (!writing_) writeNext();
}

// Called to start an idle queue and again after each finished write. An empty queue is the point
// where a requested close takes place.
void GameSession::writeNext() {
    if (outgoing_.empty()) {
        writing_ = false;
        if (closeWhenSent_) close(closeReason_);
        return;
    }
    writing_ = true;
    // The packet stays at the front until the write completes, because asio only refers to its
    // bytes. A push_back on a deque leaves references to existing elements valid, so send may add
    // packets meanwhile.
    asio::async_write(socket_, asio::buffer(outgoing_.front()),
                      [self = shared_from_this()](std::error_code ec, std::size_t) {
                          if (self->closed_) return;
                          if (ec) {
                              self->close("write failed: " + ec.message());
                              return;
                          }
                          self->outgoing_.pop_front();
                          self->writeNext();
                      });
}

void GameSession::closeAfterSending(const std::string& why) {
    closeWhenSent_ = true;
    closeReason_ = why;
    // With a write in flight, its callback drains the queue and then closes. Otherwise nothing is
    // waiting, and writeNext closes at once.
    if (!writing_) writeNext();
}

void GameSession::close(const std::string& why) {
    if (closed_) return;
    // Set before the cancels and the socket close, so the callbacks these release find the session
    // closed and do nothing.
    closed_ = true;
    idleTimer_.cancel();
    pushTimer_.cancel();
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    log("closed (" + why + ")");
    server_.forget(this);
}

// ---- timers ----

void GameSession::armIdleTimer() {
    const auto limit = server_.rules().heartbeat * 3;
    // Setting a new expiry cancels the earlier wait, whose callback gets an error code and
    // returns. With a heartbeat of 5000 ms the limit is 15 s.
    idleTimer_.expires_after(limit);
    idleTimer_.async_wait([self = shared_from_this(), limit](std::error_code ec) {
        if (ec || self->closed_) return;
        self->close("silent for " + seconds(limit));
    });
}

void GameSession::armPushTimer() {
    pushTimer_.expires_after(server_.rules().pushEvery);
    pushTimer_.async_wait([self = shared_from_this()](std::error_code ec) {
        if (ec || self->closed_) return;
        // The index uses the count before it is raised, so with three notices the fourth push
        // takes index 3 % 3 = 0 and is labelled "notice #4".
        const char* notice = kNotices[self->noticesPushed_ % std::size(kNotices)];
        ++self->noticesPushed_;
        const std::string text = "notice #" + std::to_string(self->noticesPushed_) + ": " + notice;
        self->log("push " + text);
        self->send(MSG_PUSH, Push::make(Push::NOTICE, text));
        self->armPushTimer();
    });
}

} // namespace demo
