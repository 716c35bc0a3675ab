#pragma once
#include <asio.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DemoProtocol.h"
#include "PlayerStore.h"
#include "RequestLog.h"

namespace demo {

class GameSession;

// What every session of a server shares: the rules the server was started with.
struct GameRules {
    std::chrono::milliseconds heartbeat{5000};  // told to clients; silence for 3 intervals closes a session
    std::chrono::milliseconds pushEvery{10000};
    std::string release;  // the release the update folder offers, pushed at login; empty for none
    std::vector<ShopItem> shop;
};

// The game side: accepts clients on one address and runs a GameSession for each, all on the
// thread that runs the io_context.
class GameServer {
public:
    GameServer(asio::io_context& io, RequestLog& log, GameRules rules);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the listening socket (port 0 picks a free one); the bound port. Throws asio's
    // std::system_error when the address cannot be used.
    int listen(const std::string& host, int port);
    // Closes the listener and every session. Idempotent.
    void stop();

    RequestLog& log() { return log_; }
    const GameRules& rules() const { return rules_; }
    PlayerStore& players() { return players_; }
    void forget(const GameSession* session);

private:
    void acceptNext();

    RequestLog& log_;
    GameRules rules_;
    PlayerStore players_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<std::weak_ptr<GameSession>> sessions_;
    int nextSessionId_ = 1;
    bool stopped_ = false;
};

// The shop every client is offered.
std::vector<ShopItem> demoShop();

} // namespace demo
