#include "startup/ClientProxy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptHostFixture.h"
#include "http/HttpUtil.h"
#include "native/ExternalInterface.h"
#include "platform/engine/Engine.h"
#include "resources/AssetManager.h"
#include "startup/LuaClient.h"

namespace {

class ClientProxyTest : public ::testing::Test {
protected:
    ClientProxyTest() {
        scripts.script("lua", "Main.lua.bytes", "function Main() print('Main ran') end");
        host.builtinScripts(scripts);
    }
    ClientProxy& addProxy() {
        host.hostObject = host.fx.engine().createObject("GameManager");
        return *host.hostObject->addComponent<ClientProxy>();
    }
    bool scriptsRunning() const { return LuaClient::Instance() && LuaClient::Instance()->bInited(); }

    ScriptHostFixture host;
    ScriptTree scripts;
};

TEST_F(ClientProxyTest, StartsTheServicesInOrderOnceBothTextsAreStored) {
    bool httpSetDuringMain = false;
    bool bridgeMissingDuringMain = false;
    // "Main ran" is logged from inside Main, while the host is being created.
    const auto listener = engine::Log::addListener([&](engine::LogLevel, const std::string& message) {
        if (message != "Main ran") return;
        httpSetDuringMain = HttpUtil::GetInstance() != nullptr;
        bridgeMissingDuringMain = host.hostObject->getComponent<ExternalInterface>() == nullptr;
    });
    ClientProxy& proxy = addProxy();
    EXPECT_FALSE(proxy.versionOk) << "nothing starts before the component's first frame";
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 60));
    engine::Log::removeListener(listener);
    EXPECT_TRUE(proxy.versionOk);
    EXPECT_TRUE(proxy.fileOk);
    EXPECT_TRUE(httpSetDuringMain);
    EXPECT_TRUE(bridgeMissingDuringMain);
    EXPECT_NE(host.hostObject->getComponent<ExternalInterface>(), nullptr);
    EXPECT_EQ(host.fx.engine().application().targetFps(), 60);
    EXPECT_EQ(host.fx.engine().screen().sleepSetting(), engine::Screen::Never);
    EXPECT_EQ(AssetManager::instance().versionStr, "1.0.0\n");
}

TEST_F(ClientProxyTest, EachTextIsLocatedOnItsOwn) {
    host.fx.persistent().write("version.txt", "2.0.0\n");
    addProxy();
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 60));
    EXPECT_EQ(AssetManager::instance().versionStr, "2.0.0\n");
    EXPECT_EQ(AssetManager::instance().fileListStr, "data/data|abc|10\n");
}

TEST_F(ClientProxyTest, MissingFileListAndManifestDoNotStopStartUp) {
    std::filesystem::remove(host.fx.builtin().path() + "/files.txt");
    std::filesystem::remove(host.fx.builtin().path() + "/data/data");
    addProxy();
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 120));
    EXPECT_EQ(AssetManager::instance().fileListStr, "");
    EXPECT_FALSE(AssetManager::instance().init);
}

TEST_F(ClientProxyTest, FailingMainEndsStartUpBeforeTheNativeBridge) {
    ScriptTree failing;
    failing.script("lua", "Main.lua.bytes", "function Main() error('main failed', 0) end");
    host.builtinScripts(failing);
    addProxy();
    ASSERT_TRUE(host.fx.runUntil([&] { return LuaClient::Instance() != nullptr; }, 60));
    host.fx.frames(2);
    EXPECT_EQ(host.hostObject->getComponent<ExternalInterface>(), nullptr);
    EXPECT_EQ(host.log.count("main failed"), 1u);
    EXPECT_EQ(host.fx.engine().errorCount(), 1u);
    EXPECT_FALSE(LuaClient::Instance()->bInited());
}

} // namespace
