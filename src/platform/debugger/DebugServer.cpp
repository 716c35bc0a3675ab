/*
 * Serves one debugging client from the engine's frame loop without blocking it. Each frame pump()
 * accepts a waiting client if there is none, reads what has arrived and hands whole messages to
 * the session, then ends the session once it is over or the connection has closed. The Lua states
 * are tracked even with no client, so that a session made later can attach to those already open.
 */
#include "platform/debugger/DebugServer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/debugger/DapChannel.h"
#include "platform/debugger/DebugSession.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/StateObservers.h"

namespace debugger {

DebugServer& DebugServer::install(engine::Engine& engine, int port) {
    return engine.services().add(std::make_shared<DebugServer>(Key{}, engine, port));
}

DebugServer* DebugServer::find(engine::Engine& engine) { return engine.services().find<DebugServer>(); }

DebugServer::DebugServer(Key, engine::Engine& engine, int port) : engine_(engine), acceptor_(io_) {
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    std::error_code ec;
    // Each step runs only if the ones before it succeeded, so the exception names the first
    // failure.
    acceptor_.open(loopback.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(loopback, ec);
    if (!ec) acceptor_.listen(1, ec);
    if (!ec) acceptor_.non_blocking(true, ec);
    if (ec)
        throw std::runtime_error("debugger: 127.0.0.1:" + std::to_string(port) + " cannot be served: " + ec.message());
    // Asked back from the socket because port 0 lets the system choose.
    port_ = acceptor_.local_endpoint().port();
    observer_ = lua::StateObservers::of(engine).add([this](lua::LuaState& s) { stateOpened(s); },
                                                    [this](lua::LuaState& s) { stateClosing(s); });
    pump_ = engine.addFramePump([this] { pump(); });
    engine::Log::info("debugger: serving the Debug Adapter Protocol on 127.0.0.1:" + std::to_string(port_) +
                      " (loopback only)");
}

DebugServer::~DebugServer() {
    // The pump and the observer call back into this object, so both go first. The session goes
    // before the channel it refers to.
    engine_.removeFramePump(pump_);
    if (auto* observers = engine_.services().find<lua::StateObservers>()) observers->remove(observer_);
    session_.reset();
    channel_.reset();
}

void DebugServer::adopt(lua::LuaState& state) { stateOpened(state); }

void DebugServer::stateOpened(lua::LuaState& state) {
    // A state can be both adopted and announced by the observer; it is listed once.
    if (std::find(states_.begin(), states_.end(), &state) != states_.end()) return;
    states_.push_back(&state);
    if (session_) session_->attach(state);
}

void DebugServer::stateClosing(lua::LuaState& state) {
    if (session_) session_->detach(state);
    std::erase(states_, &state);
}

void DebugServer::pump() {
    if (!channel_) acceptClient();
    if (!channel_) return;
    channel_->receive();
    while (session_ && !session_->over()) {
        auto message = channel_->next();
        if (!message) break;
        session_->handle(*message);
    }
    if (!channel_->open() || session_->over()) endSession();
}

void DebugServer::acceptClient() {
    asio::ip::tcp::socket socket(io_);
    std::error_code ec;
    acceptor_.accept(socket, ec);
    if (ec) return; // nobody is waiting (would block), or the attempt failed
    std::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    // Returning here closes the socket with its destructor, and the next frame tries again.
    if (peerError || !peer.address().is_loopback()) return;
    channel_ = std::make_unique<DapChannel>(std::move(socket));
    session_ = std::make_unique<DebugSession>(engine_, *channel_, folder_);
    for (lua::LuaState* state : states_) session_->attach(*state);
    engine::Log::info("debugger: a client attached from " + channel_->peer());
}

void DebugServer::endSession() {
    // The reason is read before the channel that holds it is destroyed.
    const std::string why = channel_->open() ? "it said goodbye" : channel_->closedBecause();
    session_.reset();
    channel_.reset();
    engine::Log::info("debugger: the client left (" + why + ")");
}

} // namespace debugger
