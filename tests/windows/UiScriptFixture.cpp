#include "UiScriptFixture.h"

#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/UiTransform.h"
#include "windows/WidgetFactories.h"

namespace windows {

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

    testsupport::GameSource source(files);
    source.write("lua/Main.lua", std::string(helpers) + main);
    source.buildInto(host.fx.builtin().path());
    host.addHost();
}

} // namespace windows
