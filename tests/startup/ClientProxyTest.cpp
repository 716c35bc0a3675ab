/*
 * Runs the start-up component inside a real script host and checks what exists at each stage. The
 * fixture supplies a Main that logs one line; each test then prepares the scene or the stored
 * files, adds the proxy, and steps frames until the Lua client reports itself initialised or a set
 * number of frames has passed. Files and scripts have to be changed before those frames run, since
 * start-up reads them on the way. The failure cases look at which later services are absent and at
 * the number of logged errors.
 */
#include "startup/ClientProxy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptHostFixture.h"
#include "http/HttpUtil.h"
#include "native/ExternalInterface.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiTransform.h"
#include "resources/AssetManager.h"
#include "startup/LuaClient.h"
#include "windows/UIManager.h"

namespace startup {

namespace {

class ClientProxyTest : public ::testing::Test {
protected:
    ClientProxyTest() {
        scripts.script("lua", "Main.lua.bytes", "function Main() print('Main ran') end");
        host.builtinScripts(scripts);
    }
    // The first scene: the start-up object and the canvas with its three window layers.
    ClientProxy& addProxy(bool withCanvas = true) {
        // The canvas goes in ahead of the proxy, because start-up looks for it and stops when
        // there is none.
        if (withCanvas) addCanvas();
        // Kept in the fixture so that tests can ask this object later whether the native bridge
        // was added to it.
        host.hostObject = host.fx.engine().createObject("GameManager");
        return *host.hostObject->addComponent<ClientProxy>();
    }
    void addCanvas() {
        engine::Engine& engine = host.fx.engine();
        engine::GameObject* canvas = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
        canvas->addComponent<ui::CanvasScaler>();
        canvas->addComponent<ui::Canvas>();
        // The names count from 1 while the manager's `layers` count from 0, so layers[0] is
        // expected to hold "layer1".
        for (const char* layer : {"layer1", "layer2", "layer3"}) {
            engine.createObject(layer, std::make_unique<ui::UiTransform>())
                ->transform()
                ->setParent(canvas->transform(), false);
        }
    }
    bool scriptsRunning() const {
        // The client does not exist during the first frames, so it is tested for null first. A
        // client whose Main failed exists but still gives false here.
        return LuaClient::Instance(host.fx.engine()) && LuaClient::Instance(host.fx.engine())->bInited();
    }

    ScriptHostFixture host;
    ScriptTree scripts;
};

TEST_F(ClientProxyTest, StartsTheServicesInOrderOnceBothTextsAreStored) {
    // Both flags start false and are set from inside Main, so the expectations below also fail if
    // the message is not logged at all.
    bool httpSetDuringMain = false;
    bool bridgeMissingDuringMain = false;
    // "Main ran" is logged from inside Main, while the host is being created.
    const auto listener =
        engine::Log::addListener([&](engine::LogLevel, const std::string& message, const std::string&) {
            if (message != "Main ran") return;
            httpSetDuringMain = http::HttpUtil::GetInstance(host.fx.engine()) != nullptr;
            bridgeMissingDuringMain = host.hostObject->getComponent<native::ExternalInterface>() == nullptr;
        });
    ClientProxy& proxy = addProxy();
    EXPECT_FALSE(proxy.versionOk) << "nothing starts before the component's first frame";
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 60));
    // The listener holds references to this test's locals, so it is taken off before they go out
    // of scope.
    engine::Log::removeListener(listener);
    EXPECT_TRUE(proxy.versionOk);
    EXPECT_TRUE(proxy.fileOk);
    EXPECT_TRUE(httpSetDuringMain);
    EXPECT_TRUE(bridgeMissingDuringMain);
    EXPECT_NE(host.hostObject->getComponent<native::ExternalInterface>(), nullptr);
    EXPECT_EQ(host.fx.engine().application().targetFps(), 60);
    EXPECT_EQ(host.fx.engine().screen().sleepSetting(), engine::Screen::Never);
    // The text is kept as stored, with its line end.
    EXPECT_EQ(resources::AssetManager::instance(host.fx.engine()).versionStr, "1.0.0\n");
}

// The window manager is there, with the canvas and its layers, while start-up still waits for the
// dependency manifest (whose fetch takes a frame).
TEST_F(ClientProxyTest, TheWindowManagerIsMadeBeforeTheManifestIsWaitedFor) {
    addProxy();
    // One frame is enough for the window manager but not for the manifest, which is what lets the
    // test see the state between the two.
    host.fx.frame();
    engine::GameObject* canvas = host.fx.engine().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const windows::UIManager* manager = canvas->getComponent<windows::UIManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(resources::AssetManager::instance(host.fx.engine()).init) << "the manifest is still loading";
    EXPECT_TRUE(canvas->survivesSceneLoads());
    EXPECT_EQ(manager->canvas.get(), canvas->getComponent<ui::Canvas>());
    for (int i = 0; i < windows::UIManager::layerCount; ++i) {
        ASSERT_NE(manager->layers[static_cast<std::size_t>(i)].get(), nullptr);
        EXPECT_EQ(manager->layers[static_cast<std::size_t>(i)]->gameObject()->name(), "layer" + std::to_string(i + 1));
    }
    // Start-up is then let run to its end, which shows that the wait for the manifest does finish.
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 60));
}

// A scene without the canvas is not one the framework can start in: start-up ends at the window
// manager, before the asset manager, with the reason in the log.
TEST_F(ClientProxyTest, WithoutACanvasStartUpEndsAtTheWindowManager) {
    addProxy(false);
    host.fx.frames(10);
    EXPECT_EQ(LuaClient::Instance(host.fx.engine()), nullptr);
    EXPECT_EQ(host.fx.engine().find("AssetManager"), nullptr);
    // One matching line and one error in all: the missing canvas is reported once and sets off no
    // further errors.
    EXPECT_EQ(host.log.countContaining("the scene holds no object named \"Canvas\""), 1u);
    EXPECT_EQ(host.fx.engine().errorCount(), 1u);
}

TEST_F(ClientProxyTest, EachTextIsLocatedOnItsOwn) {
    // Just the version text is put in the persistent directory. It wins over the built-in one,
    // while the file list, absent there, still comes from the built-in directory.
    host.fx.persistent().write("version.txt", "2.0.0\n");
    addProxy();
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 60));
    EXPECT_EQ(resources::AssetManager::instance(host.fx.engine()).versionStr, "2.0.0\n");
    EXPECT_EQ(resources::AssetManager::instance(host.fx.engine()).fileListStr, "data/data|abc|10\n");
}

TEST_F(ClientProxyTest, MissingFileListAndManifestDoNotStopStartUp) {
    // Both files go before the proxy is added, so start-up meets their absence from its first
    // frame.
    std::filesystem::remove(host.fx.builtin().path() + "/files.txt");
    std::filesystem::remove(host.fx.builtin().path() + "/data/data");
    addProxy();
    ASSERT_TRUE(host.fx.runUntil([&] { return scriptsRunning(); }, 120));
    // A missing list leaves the text empty, and `init` stays false for the missing manifest, yet
    // the scripts run.
    EXPECT_EQ(resources::AssetManager::instance(host.fx.engine()).fileListStr, "");
    EXPECT_FALSE(resources::AssetManager::instance(host.fx.engine()).init);
}

TEST_F(ClientProxyTest, FailingMainEndsStartUpBeforeTheNativeBridge) {
    ScriptTree failing;
    // Level 0 keeps Lua from putting the script's position before the message, so the log can be
    // searched for the bare text.
    failing.script("lua", "Main.lua.bytes", "function Main() error('main failed', 0) end");
    host.builtinScripts(failing);
    addProxy();
    // Waits for the client to exist and not for `scriptsRunning`, which would not become true
    // after a failed Main.
    ASSERT_TRUE(host.fx.runUntil([&] { return LuaClient::Instance(host.fx.engine()) != nullptr; }, 60));
    // Gives start-up further frames in which it could have added the bridge, so that its absence
    // means something.
    host.fx.frames(2);
    EXPECT_EQ(host.hostObject->getComponent<native::ExternalInterface>(), nullptr);
    EXPECT_EQ(host.log.count("main failed"), 1u);
    EXPECT_EQ(host.fx.engine().errorCount(), 1u);
    EXPECT_FALSE(LuaClient::Instance(host.fx.engine())->bInited());
}

} // namespace

} // namespace startup
