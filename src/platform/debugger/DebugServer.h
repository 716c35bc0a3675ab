#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace engine {
class Engine;
}
namespace lua {
class LuaState;
}

namespace debugger {

class DapChannel;
class DebugSession;

// The engine's script debugger: serves the Debug Adapter Protocol on 127.0.0.1 (loopback only:
// whoever can reach the port can run any code in the game) to one client at a time, which an
// editor's debugger attaches as. An engine service, there only when a run asks for a debugger
// (the runner's --debug, the scripts' LuaConst.openLuaDebugger); each frame it looks for a new
// client and for the requests that arrived, without waiting. Every Lua state of the engine is
// attached to the client's session while there is one (DebugSession), and to nothing otherwise.
class DebugServer {
public:
    struct Key {
    private:
        friend class DebugServer;
        Key() = default;
    };
    // The port of LuaConst.openLuaDebugger, and of editors' attach configurations by default.
    static constexpr int defaultPort = 4711;

    // Serves `port` (0: one the system chooses) for the engine from now on; throws
    // std::runtime_error when the port cannot be served (another program has it).
    static DebugServer& install(engine::Engine& engine, int port);
    // The engine's server, or nullptr.
    static DebugServer* find(engine::Engine& engine);

    DebugServer(Key, engine::Engine& engine, int port);
    ~DebugServer();
    DebugServer(const DebugServer&) = delete;
    DebugServer& operator=(const DebugServer&) = delete;

    int port() const { return port_; }
    // The folder the scripts' files are in (a source tree's lua/), so that the client's files and
    // the chunks' script names meet; a client's attach argument "scriptFolder" can set it too.
    void setScriptFolder(std::string folder) { folder_ = std::move(folder); }
    // A state made before the server (the scripts' switch turns it on while their state is made).
    void adopt(lua::LuaState& state);
    bool clientAttached() const { return session_ != nullptr; }

private:
    void pump();
    void acceptClient();
    void endSession();
    void stateOpened(lua::LuaState& state);
    void stateClosing(lua::LuaState& state);

    engine::Engine& engine_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    int port_ = 0;
    std::string folder_;
    std::unique_ptr<DapChannel> channel_;
    std::unique_ptr<DebugSession> session_;
    std::vector<lua::LuaState*> states_;
    std::size_t pump_ = 0;
    std::size_t observer_ = 0;
};

} // namespace debugger
