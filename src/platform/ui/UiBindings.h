#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds the UI toolkit into the binder's current module (the engine module): UiTransform and
// Canvas there, and in its sub-module UI: UiComponent (the toolkit's component base),
// CanvasScaler, Drawable (the graphic base), Image, Text, Outline, UiGroup, ClipArea, Control (the
// base of what the pointer works), Button, Toggle, RadioGroup, PointerEvent, TextInput, Slider,
// ScrollTrack, ScrollView, ChildLayout (the layouts' base), LineLayout, TileLayout, FitToContent,
// LayoutHints and LayoutPass (its Rebuild). ScriptComponent and Transform must be bound already.
class UiBindings {
public:
    static void Register(lua::Binder& binder);
    // The sub-module of the engine module that holds the toolkit's types.
    static constexpr const char* ModuleName = "UI";
};

} // namespace ui
