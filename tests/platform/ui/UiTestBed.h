#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/events/PointerReceivers.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/UiComponent.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace uitest {

// Records every pointer event its object receives, as "Object:event", into a shared list; a drop
// also names where the drag began ("Slot:drop<Item").
class Probe : public ui::UiComponent,
              public ui::PressReceiver,
              public ui::ReleaseReceiver,
              public ui::ClickReceiver,
              public ui::DragStartReceiver,
              public ui::DragMoveReceiver,
              public ui::DragEndReceiver,
              public ui::DropReceiver {
public:
    explicit Probe(std::vector<std::string>& events) : events_(events) {}
    void handlePress(const ui::PointerEvent&) override { note("press"); }
    void handleRelease(const ui::PointerEvent&) override { note("release"); }
    void handleClick(const ui::PointerEvent&) override { note("click"); }
    void handleDragStart(const ui::PointerEvent&) override { note("dragStart"); }
    void handleDragMove(const ui::PointerEvent&) override { note("drag"); }
    void handleDragEnd(const ui::PointerEvent&) override { note("dragEnd"); }
    void handleDrop(const ui::PointerEvent& e) override { note("drop<" + (e.dragObject ? e.dragObject->name() : "?")); }

private:
    void note(const std::string& what) { events_.push_back(gameObject()->name() + ":" + what); }
    std::vector<std::string>& events_;
};

// An engine with the screen-space canvas of the first scene ("Canvas", scale 1 on the default
// 1280 × 720 screen), a registry with the toolkit's template types and "Probe", and bundles
// built by bundletool from source files given by path ("panel/Panel.template").
class UiTestBed {
public:
    UiTestBed();
    ~UiTestBed();

    engine::Engine& engine() { return fx.engine(); }
    engine::GameObject* canvas() const { return canvas_; }
    ui::PointerRouter& router() { return ui::PointerRouter::of(fx.engine()); }

    // Builds the files into bundles with bundletool and opens every asset bundle.
    void build(const std::map<std::string, std::string>& files);
    std::shared_ptr<bundle::AssetBundle> bundle(const std::string& name) const;
    // Copies the bundle's first template under the canvas, as windows are made.
    engine::GameObject* spawn(const std::string& bundleName, engine::GameObject* parent = nullptr);
    engine::GameObject* find(const std::string& pathBelowCanvas) const;

    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    bundle::ComponentFactoryRegistry registry;
    std::vector<std::string> events;

private:
    testsupport::TempDir source_;
    testsupport::TempDir output_;
    std::map<std::string, std::shared_ptr<bundle::AssetBundle>> bundles_;
    engine::GameObject* canvas_ = nullptr;
};

} // namespace uitest
