#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace ui {

// Adds the toolkit's template types to `registry`: the transform type UiTransform and the
// components Canvas, CanvasScaler, Image, Text, Outline, UiGroup, ClipArea, Button, Toggle,
// RadioGroup, TextInput, Slider, ScrollTrack, ScrollView, LineLayout, TileLayout, FitToContent and
// LayoutHints (their fields are listed in docs/bundle-format.md). A factory refuses fields it does
// not know and values of the wrong form, naming them.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace ui
