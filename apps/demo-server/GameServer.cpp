/*
 * Accepts TCP clients and hands each socket to a session that then keeps itself alive through its
 * own pending callbacks. listen opens the port and starts the accept loop, in which each finished
 * accept queues the next. The server holds sessions only weakly, so that stop can close those
 * still running, and a closing session calls forget to leave the list.
 */
#include "GameServer.h"

#include "GameSession.h"

namespace demo {

std::vector<ShopItem> demoShop() {
    return {
        {1, "Iron Sword", 120, "sword"},
        {2, "Oak Shield", 90, "shield"},
        {3, "Red Potion", 15, "potion"},
    };
}

GameServer::GameServer(asio::io_context& io, RequestLog& log, GameRules rules)
    : log_(log), rules_(std::move(rules)), acceptor_(io) {}

GameServer::~GameServer() { stop(); }

int GameServer::listen(const std::string& host, int port) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    acceptNext();
    return acceptor_.local_endpoint().port();
}

void GameServer::acceptNext() {
    acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) {
            if (ec != asio::error::operation_aborted) log_.line("tcp accept failed: " + ec.message());
            if (stopped_ || ec == asio::error::operation_aborted) return;
        } else {
            auto session = std::make_shared<GameSession>(*this, std::move(socket), nextSessionId_++);
            sessions_.push_back(session);
            // start() queues handlers that own the session; without them it would die when this
            // shared_ptr goes out of scope.
            session->start();
        }
        acceptNext();
    });
}

// Expired entries are swept out along with the given session.
void GameServer::forget(const GameSession* session) {
    std::erase_if(sessions_, [session](const std::weak_ptr<GameSession>& s) {
        auto live = s.lock();
        return !live || live.get() == session;
    });
}

void GameServer::stop() {
    if (stopped_) return;
    stopped_ = true;
    std::error_code ignored;
    acceptor_.close(ignored);
    // Closing a session removes it from the list: work on a copy.
    const auto sessions = sessions_;
    for (const auto& s : sessions) {
        if (auto live = s.lock()) live->close("the server stops");
    }
    sessions_.clear();
}

} // namespace demo
