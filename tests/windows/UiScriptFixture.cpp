#include "UiScriptFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "BundleBuilder.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/UiTransform.h"
#include "startup/LuaClient.h"
#include "windows/WidgetFactories.h"

namespace windows {

namespace fs = std::filesystem;

namespace {

// Opens a bundle of the built-in folder by name, as scripts of a game without the asset manager do.
const char* const helpers = R"(
function OpenBundle(name)
    return Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/" .. name)
end
)";

} // namespace

UiScriptFixture::UiScriptFixture(const std::map<std::string, std::string>& files, const std::string& main) {
    auto& registry = bundle::ComponentFactoryRegistry::of(host.fx.engine());
    ui::registerTemplateFactories(registry);
    registerWidgetFactories(registry);
    engine::GameObject* canvas = host.fx.engine().createObject("Canvas", std::make_unique<ui::UiTransform>());
    canvas->addComponent<ui::Canvas>();

    for (const auto& [path, text] : files) content_.write("src/" + path, text);
    content_.write("src/lua/Main.lua", std::string(helpers) + main);
    bundletool::BundleBuilder(content_.file("src"), content_.file("built"), "1.0.0").run();
    fs::copy(content_.file("built"), host.fx.builtin().path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    host.addHost();
}

void UiScriptFixture::run(const std::string& code) const {
    lua::LuaState* state = startup::LuaClient::GetMainState(host.fx.engine());
    ASSERT_NE(state, nullptr);
    state->doString(code, "=test");
}

std::string UiScriptFixture::errorOf(const std::string& code) const {
    try {
        run(code);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace windows
