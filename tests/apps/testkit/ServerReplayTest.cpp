// A replay of a run that talked to a game server: the connect, the server's packets and its close
// are written into the replay, and playing it back needs no server.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "apps/testkit/KitGame.h"
#include "net/LoopbackServer.h"
#include "platform/engine/FileSystem.h"

namespace {

using kittest::KitGame;
namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One packet: its length (id and body), the id, the body.
std::vector<std::uint8_t> packet(std::int16_t id, const std::string& body) {
    const auto length = static_cast<std::uint16_t>(2 + body.size());
    const auto unsignedId = static_cast<std::uint16_t>(id);
    std::string bytes{static_cast<char>(length & 0xff), static_cast<char>(length >> 8),
                      static_cast<char>(unsignedId & 0xff), static_cast<char>(unsignedId >> 8)};
    bytes += body;
    return {bytes.begin(), bytes.end()};
}

// The shop's gold label shows what the connection met; the game quits once the server closed.
std::string onlineMain(int port) {
    return R"(local Game = require "tap.Game"
function Main()
    Game.start()
    local shop = Engine.GameObject.Find("Canvas").transform:Find("layer1"):Find("Shop")
    local gold = shop:Find("Gold"):GetComponent("Text")
    local function show(text) gold.text = text end
    function onServerMessage(id, body) show(id .. ":" .. body) end
    function disconnectFromServer()
        show(gold.text .. " closed")
        Engine.Application.Quit()
    end
    local client = Singleton_ZeRedido_NetClient.Instance
    client:ConnectService("127.0.0.1", )" +
           std::to_string(port) + R"(, function() show("connected") end, function() show("failed") end)
end
)";
}

TEST(ServerReplayTest, AnOnlineRunPlaysBackWithoutItsServer) {
    KitGame game;
    nettest::LoopbackServer server;
    game.write("lua/Main.lua", onlineMain(server.port()));
    std::thread serving([&] {
        if (!server.accept()) return;
        server.send(packet(-3, ""));
        server.send(packet(7, "hello \x01 world"));
        server.closeClient();
    });
    const std::string replay = game.dir().file("online.replay");
    const auto recorded =
        game.gameclient("--source " + game.root() + " --jvm none --size 640x360 --fixed-delta 0.016666 " +
                        "--frames 100000 --record-replay " + replay);
    serving.join();
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const std::string text = engine::FileSystem::readFile(replay);
    for (const char* line : {" started\n", " connected\n", " call onServerMessage i:7 b:68656c6c6f200120776f726c64\n",
                             " call onServerMessage i:-3 b:\n", " call disconnectFromServer\n"}) {
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    }

    // The server is gone: the connect, the packets and the close all come from the file.
    const auto played = game.gameclient("--source " + game.root() + " --replay " + replay);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_TRUE(has(played.output, "every frame matches")) << played.output;

    // A replay whose packet differs shows the difference on the frame the packet came in.
    std::string changed = text;
    const std::string original = "b:68656c6c6f2001";
    changed.replace(changed.find(original), original.size(), "b:68656c6c6f2002");
    game.write("changed.replay", changed);
    const auto differs = game.gameclient("--source " + game.root() + " --replay " + game.root() + "/changed.replay");
    EXPECT_EQ(differs.status, 1) << differs.output;
    EXPECT_TRUE(has(differs.output, "Canvas/layer1/Shop/Gold (text, now \"7:hello \x02 world")) << differs.output;

    std::string broken = text;
    broken.replace(broken.find(" call onServerMessage i:7 "), 26, " call onServerMessage x:7 ");
    game.write("broken.replay", broken);
    const auto unreadable = game.gameclient("--source " + game.root() + " --replay " + game.root() + "/broken.replay");
    EXPECT_EQ(unreadable.status, 2) << unreadable.output;
    EXPECT_TRUE(has(unreadable.output, "'x:7' is no argument of a call")) << unreadable.output;
}

} // namespace
