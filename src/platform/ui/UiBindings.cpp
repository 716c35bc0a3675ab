#include "platform/ui/UiBindings.h"

#include <vector>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/render/Camera.h"
#include "platform/ui/SettingNames.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiComponent.h"
#include "platform/ui/UiKinds.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/controls/ControlBindings.h"
#include "platform/ui/controls/ScrollingBindings.h"
#include "platform/ui/drawing/DrawingBindings.h"
#include "platform/ui/layout/LayoutBindings.h"
#include "platform/ui/textinput/TextInputBindings.h"

namespace ui {

using namespace lua;

namespace {

// ---- placement ----

void bindRectangle(Binder& binder) {
    ClassBinder<UiTransform>(binder, "UiTransform", base<engine::Transform>())
        .property("anchorMin", &UiTransform::anchorMin, &UiTransform::setAnchorMin)
        .property("anchorMax", &UiTransform::anchorMax, &UiTransform::setAnchorMax)
        .property("pivot", &UiTransform::pivot, &UiTransform::setPivot)
        .property("sizeDelta", &UiTransform::sizeDelta, &UiTransform::setSizeDelta)
        .property("anchoredPosition", &UiTransform::anchoredPosition, &UiTransform::setAnchoredPosition)
        .property("anchoredPosition3D", &UiTransform::anchoredPosition3D, &UiTransform::setAnchoredPosition3D)
        .property("offsetMin", &UiTransform::offsetMin, &UiTransform::setOffsetMin)
        .property("offsetMax", &UiTransform::offsetMax, &UiTransform::setOffsetMax)
        .property("size", &UiTransform::size)
        .property("rect", &UiTransform::rect)
        .function("GetWorldCorners", [](const UiTransform& r) {
            const auto corners = r.worldCorners();
            return std::vector<engine::Vector3>(corners.begin(), corners.end());
        });
}

void bindBase(Binder& binder) {
    ClassBinder<UiComponent>(binder, "UiComponent", base<engine::ScriptComponent>())
        .property("uiTransform", &UiComponent::uiTransform)
        .property("canvas", &UiComponent::canvas);
}

const SettingNames<Canvas::RenderMode> renderModes{{{"screen", Canvas::RenderMode::Screen},
                                                    {"camera", Canvas::RenderMode::Camera},
                                                    {"world", Canvas::RenderMode::World}},
                                                   "a canvas's render mode"};

void bindCanvas(Binder& binder) {
    ClassBinder<Canvas>(binder, "Canvas", base<UiComponent>())
        .property("sortOrder", &Canvas::sortOrder, &Canvas::setSortOrder)
        .property("pixelScale", &Canvas::pixelScale)
        .property(
            "renderMode", [](const Canvas& c) { return renderModes.of(c.renderMode()); },
            [](Canvas& c, const std::string& name) { c.setRenderMode(renderModes.from(name)); })
        .property("camera", &Canvas::camera, &Canvas::setCamera)
        .property("planeDistance", &Canvas::planeDistance, &Canvas::setPlaneDistance)
        .property("sortingLayer", &Canvas::sortingLayer, &Canvas::setSortingLayer)
        .property("orderInLayer", &Canvas::orderInLayer, &Canvas::setOrderInLayer);
}

void bindKinds(Binder& binder) {
    DelegateFactory::RegisterAt<kinds::EventAction>(binder, "Events", "EventAction");
    DelegateFactory::RegisterAt<kinds::CanvasWillDraw>(binder, "Canvas", "WillDraw");
    DelegateFactory::RegisterAt<kinds::InputValidator>(binder, std::string(UiBindings::ModuleName) + ".TextInput",
                                                       "InputValidator");
}

} // namespace

void UiBindings::Register(Binder& binder) {
    bindRectangle(binder);
    binder.beginModule(ModuleName);
    bindBase(binder);
    binder.endModule();
    bindCanvas(binder);
    binder.beginModule(ModuleName);
    DrawingBindings::Register(binder);
    ControlBindings::Register(binder);
    TextInputBindings::Register(binder);
    ScrollingBindings::Register(binder);
    LayoutBindings::Register(binder);
    binder.endModule();
    bindKinds(binder);
}

} // namespace ui
