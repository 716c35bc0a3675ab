#pragma once

namespace animation {

class PropertyCatalog;

// The properties of the layers below that clips may write, under the names scripts use: the
// object's own (GameObject.active) and its transform's; the UI toolkit's rectangles, images, texts,
// outlines, groups and sliders; sprite renderers and cameras; sound sources. docs/scripting.md lists them.
void addStandardProperties(PropertyCatalog& catalog);

// The parts, one per layer.
void addEngineProperties(PropertyCatalog& catalog);
void addUiProperties(PropertyCatalog& catalog);
void addWorldProperties(PropertyCatalog& catalog);
void addAudioProperties(PropertyCatalog& catalog);

} // namespace animation
