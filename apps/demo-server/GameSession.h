#pragma once
#include <asio.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoProtocol.h"

namespace demo {

class GameServer;

// One client connection. Cuts the byte stream into packets, answers each request, pushes notices
// once the client has logged in, and closes the connection after a goodbye, after a framing
// error, or when the client stays silent for three heartbeat intervals. One write in flight at a
// time; packets wait in order behind it.
class GameSession : public std::enable_shared_from_this<GameSession> {
public:
    GameSession(GameServer& server, asio::ip::tcp::socket socket, int id);
    void start();
    // Closes at once, without flushing what waits to be sent. Idempotent.
    void close(const std::string& why);

private:
    void readMore();
    void takeBytes(std::size_t count);
    void dispatch(std::int16_t id, std::string_view body);
    void onLogin(std::string_view body);
    void onHeartbeat(std::string_view body);
    void onShopList(std::string_view body);
    void onScoreUpdate(std::string_view body);
    void onGoodbye(std::string_view body);
    bool requireLogin(std::int16_t id);

    void send(std::int16_t id, const BodyWriter& body);
    void writeNext();
    void closeAfterSending(const std::string& why);
    void armIdleTimer();
    void armPushTimer();
    void log(const std::string& text);

    GameServer& server_;
    asio::ip::tcp::socket socket_;
    int id_;
    std::array<std::uint8_t, 4096> chunk_{};
    std::vector<std::uint8_t> pending_;  // received bytes not yet cut into packets
    std::deque<std::vector<std::uint8_t>> outgoing_;
    bool writing_ = false;
    bool closeWhenSent_ = false;
    std::string closeReason_;
    bool closed_ = false;
    std::optional<std::int32_t> playerId_;
    int noticesPushed_ = 0;
    asio::steady_timer idleTimer_;
    asio::steady_timer pushTimer_;
};

} // namespace demo
