/*
 * Fills a catalog with what clips may write: the object's active flag and its transform's place,
 * turn and scale, along with the groups the other add functions supply.
 */
#include "platform/animation/PropertyCatalog.h"
#include "platform/animation/StandardProperties.h"
#include "platform/engine/Transform.h"

namespace animation {

void addStandardProperties(PropertyCatalog& catalog) {
    addEngineProperties(catalog);
    addUiProperties(catalog);
    addWorldProperties(catalog);
    addAudioProperties(catalog);
}

void addEngineProperties(PropertyCatalog& c) {
    using engine::GameObject;
    using engine::Transform;
    using engine::Vector3;
    // The finder comes before the property: make() copies it at that moment, and a property added
    // earlier would keep the default getComponent lookup.
    c.setFinder("GameObject", [](GameObject& go) -> engine::Object* { return &go; });
    c.addFlag<GameObject>("GameObject", "active", [](GameObject& go, bool on) { go.setActive(on); });

    c.setFinder("Transform", [](GameObject& go) -> engine::Object* { return go.transform(); });
    c.addVector3<Transform>(
        "Transform", "localPosition", [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.setLocalPosition(v); });
    c.addVector3<Transform>(
        "Transform", "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, Vector3 v) { t.setLocalEulerAngles(v); });
    c.addVector3<Transform>(
        "Transform", "localScale", [](const Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.setLocalScale(v); });
    // A separate property from localPosition, so each has its own channel in a mixer; when clips
    // drive both, the one bound later is written later.
    c.addVector3<Transform>(
        "Transform", "position", [](const Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.setPosition(v); });
}

} // namespace animation
