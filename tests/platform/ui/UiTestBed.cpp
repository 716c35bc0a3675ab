/*
 * Sets up a canvas in a fresh engine and turns source files given as text into opened bundles,
 * from which tests spawn objects. The constructor must have filled the registry before a template
 * is spawned, and build() must have run before bundle() or spawn() can find a name.
 */
#include "UiTestBed.h"

#include <filesystem>

#include "BundleBuilder.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/UiTransform.h"

namespace uitest {

UiTestBed::UiTestBed() {
    ui::registerTemplateFactories(registry);
    // The factory captures the bed, and each Probe keeps a reference to its event list, so the bed
    // must stay where it was constructed.
    registry.addComponent("Probe", [this](engine::GameObject& go, const nlohmann::json&, const bundle::AssetResolver&) {
        go.addComponent<Probe>(events);
    });
    canvas_ = fx.engine().createObject("Canvas", std::make_unique<ui::UiTransform>());
    canvas_->addComponent<ui::Canvas>();
}

UiTestBed::~UiTestBed() = default;

void UiTestBed::build(const std::map<std::string, std::string>& files) {
    // Sources stay in the directory between calls, so a second build() also rebuilds and reopens
    // the earlier files.
    for (const auto& [path, text] : files) source_.write(path, text);
    // The bed's own test types are not a game's: the build does not check the templates.
    bundletool::BundleBuilder(source_.path(), output_.path(), "1.0.0", bundletool::BundleBuilder::Checks::Off).run();
    for (const auto& entry : std::filesystem::directory_iterator(output_.file("data"))) {
        const std::string name = entry.path().filename().string();
        // The entry named like its directory is not kept as an asset bundle.
        if (name == "data") continue;
        bundles_[name] =
            bundle::BundleRegistry::of(fx.engine())->add(bundle::AssetBundle::loadFromFile(entry.path().string()));
    }
}

// Gives null for an unknown name, which spawn() turns into an exception.
std::shared_ptr<bundle::AssetBundle> UiTestBed::bundle(const std::string& name) const {
    const auto it = bundles_.find(name);
    return it == bundles_.end() ? nullptr : it->second;
}

engine::GameObject* UiTestBed::spawn(const std::string& bundleName, engine::GameObject* parent) {
    auto b = bundle(bundleName);
    if (!b) throw std::runtime_error("no bundle " + bundleName);
    // The first asset must be the template; if it is of another type the null result is reported
    // below.
    auto tmpl = b->loadAsset<bundle::ObjectTemplate>(b->assetNames().front());
    if (!tmpl) throw std::runtime_error("no template in " + bundleName);
    return tmpl->spawn(fx.engine(), registry, (parent ? parent : canvas_)->transform());
}

engine::GameObject* UiTestBed::find(const std::string& pathBelowCanvas) const {
    engine::Transform* t = canvas_->transform()->find(pathBelowCanvas);
    return t ? t->gameObject() : nullptr;
}

} // namespace uitest
