#pragma once
#include <map>
#include <memory>
#include <string>

#include "UiTestBed.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/SoftwareScreen.h"

namespace desktoptest {

// The UI test bed with the first scene's window layers (layer1, layer2 under the canvas) on a
// small screen, drawn by the software renderer. Bundles are built by bundletool; "fonts/DejaVuSans.ttf"
// is the font of Debian's package, for templates that name a font.
class DesktopTestBed {
public:
    static constexpr int width = 320;
    static constexpr int height = 240;

    DesktopTestBed();
    ~DesktopTestBed();

    // Builds the files (with the font bundle) and opens every bundle.
    void build(std::map<std::string, std::string> files);
    engine::GameObject* spawn(const std::string& bundle, const std::string& layer = "layer1");
    // Runs a frame, then draws the screen and takes its picture.
    desktop::Picture shoot();
    // The screen size changes, as a window resize does; the next picture has the new size.
    void resize(int w, int h);
    desktop::SoftwareScreen& screen() { return *screen_; }

    uitest::UiTestBed ui;
    desktop::FontLibrary fonts;

private:
    std::unique_ptr<desktop::SoftwareScreen> screen_;
};

// A node of a window template whose rectangle has its top-left corner at (x, top) on the
// test bed's screen (pixels, y down) and the given size; `components` and `children` are JSON
// lists without their brackets.
std::string node(const std::string& name, int x, int top, int w, int h, const std::string& components,
                 const std::string& children = "");
// A node that fills its parent.
std::string filling(const std::string& name, const std::string& components, const std::string& children = "");
// A window template: a screen-filling root with these children.
std::string window(const std::string& name, const std::string& children);

} // namespace desktoptest
