#include "startup/ClientProxy.h"

#include "http/HttpUtil.h"
#include "native/ExternalInterface.h"
#include "net/NetClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "resources/AssetManager.h"
#include "startup/LuaClient.h"
#include "startup/ResourceText.h"
#include "windows/UIManager.h"

namespace startup {

namespace {
constexpr int kTargetFrameRate = 60;
} // namespace

void ClientProxy::start() { startTask(Init()); }

// From the first frame on, also before any script exists.
void ClientProxy::update() {
    const engine::TraceScope scope(gameObject()->engine().trace(), "net", "net pump");
    net::NetClient::GetInstance(gameObject()->engine())
        .Update(static_cast<float>(gameObject()->engine().time().deltaTime()));
}

void ClientProxy::onDestroy() { net::NetClient::GetInstance(gameObject()->engine()).Disconnect(); }

engine::Task ClientProxy::Init() {
    engine::Engine& engine = gameObject()->engine();
    engine.application().setTargetFps(kTargetFrameRate);
    engine.screen().setSleepSetting(engine::Screen::Never);
    // The window manager takes the scene's canvas and its layers before anything else exists.
    windows::UIManager::instance(engine).pass();
    resources::AssetManager& assets = resources::AssetManager::instance(engine);
    co_await startTask(assets.WaitInit());
    co_await StartLoadVersionAndFileList();
    // Each component's creation runs inside addComponent: the scripts start in the second one, and
    // an error there ends this task before the native bridge is added.
    gameObject()->addComponent<http::HttpUtil>();
    gameObject()->addComponent<LuaClient>();
    gameObject()->addComponent<native::ExternalInterface>();
}

engine::Task ClientProxy::StartLoadVersionAndFileList() {
    startTask(StartLoadVersionConf());
    startTask(StartLoadFileListStr());
    while (!(fileOk && versionOk)) co_await engine::NextFrame{};
}

engine::Task ClientProxy::StartLoadVersionConf() {
    return LoadText("version.txt", resources::AssetManager::instance(gameObject()->engine()).versionStr, versionOk);
}

engine::Task ClientProxy::StartLoadFileListStr() {
    return LoadText("files.txt", resources::AssetManager::instance(gameObject()->engine()).fileListStr, fileOk);
}

engine::Task ClientProxy::LoadText(std::string fileName, std::string& target, bool& done) {
    co_await ResourceText::load(gameObject()->engine(), std::move(fileName), target);
    done = true;
}

} // namespace startup
