/*
 * Puts a UI engine and a software renderer together for picture tests, and composes the JSON of
 * window templates. A test joins node and filling strings into a window, passes the files to
 * build, spawns the result under a layer and calls shoot for the picture. The engine's screen and
 * the renderer must agree in size, so both are changed together in resize.
 */
#include "DesktopTestBed.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/UiTransform.h"

namespace desktoptest {

DesktopTestBed::DesktopTestBed() {
    for (const char* layer : {"layer1", "layer2"}) {
        auto rect = std::make_unique<ui::UiTransform>();
        // Anchors from 0 to 1 with no extra size stretch the layer over the whole canvas, also
        // after a resize.
        rect->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        ui.engine().createObject(layer, std::move(rect))->transform()->setParent(ui.canvas()->transform(), false);
    }
    // This also creates the renderer, so shoot and screen have one from the start.
    resize(width, height);
}

DesktopTestBed::~DesktopTestBed() = default;

void DesktopTestBed::build(std::map<std::string, std::string> files) {
    // The map is a copy, so the caller's files stay unchanged; an entry already under this font
    // path is replaced.
    files["fonts/DejaVuSans.ttf"] = engine::FileSystem::readFile(desktop::FontFiles::system().defaultFont);
    ui.build(files);
}

engine::GameObject* DesktopTestBed::spawn(const std::string& bundle, const std::string& layer) {
    return ui.spawn(bundle, ui.find(layer));
}

desktop::Picture DesktopTestBed::shoot() {
    // The frame comes first so that the draw list shows what changed since the last picture.
    ui.fx.frame();
    screen_->draw(ui::DrawList::ofScreen(ui.engine()));
    return screen_->picture();
}

void DesktopTestBed::resize(int w, int h) {
    ui.engine().screen().setResolution(w, h);
    // The old renderer is gone before the new one is made, while the font library is kept for
    // both.
    screen_.reset();
    screen_ = std::make_unique<desktop::SoftwareScreen>(w, h, fonts);
}

// Names and lists are pasted in unescaped, so a name must not contain quotes or backslashes.
std::string node(const std::string& name, int x, int top, int w, int h, const std::string& components,
                 const std::string& children) {
    // Converts from y down to y up: top 10 and height 40 on the 240-pixel screen give 190. The
    // offset counts from the parent's lower-left corner and uses the fixed height, so it fits a
    // parent that fills the screen at its initial size.
    const int bottom = DesktopTestBed::height - top - h;
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )" +
           R"("anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(bottom) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(]}, "components": [)" + components +
           R"(], "children": [)" + children + "]}";
}

std::string filling(const std::string& name, const std::string& components, const std::string& children) {
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, )" +
           R"("components": [)" + components + R"(], "children": [)" + children + "]}";
}

std::string window(const std::string& name, const std::string& children) {
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, )" +
           R"("children": [)" + children + "]}";
}

} // namespace desktoptest
