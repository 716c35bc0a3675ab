#pragma once
#include <memory>

#include "platform/engine/Vector3.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/UiComponent.h"
#include "platform/ui/UiTransform.h"

namespace windows {

// Makes its widget pulse for ever: grow to `m_to` over `m_scaleTime`, hold `m_duration`, shrink
// to `m_from` over `m_scaleTime`, rest 0.3 s (1.0 s with the defaults). The pulse is one looping
// tween sequence built when the component starts, from the values the fields hold then, with the
// tween library's defaults (easing, auto-play: it plays from that frame on).
class WidgetDoScale : public ui::UiComponent {
public:
    std::string typeName() const override { return "WidgetDoScale"; }

    // true: plays (or resumes) the pulse; false: pauses it and puts the local scale at (1, 1, 1).
    void ShowAnim(bool isShow);
    // Stores the four values; they shape the pulse only when this comes before the start.
    void updateInfo(engine::Vector3 from, engine::Vector3 to, float scaleTime, float duration);

    void start() override;
    void onDestroy() override;

    engine::Vector3 m_from{1, 1, 1};
    engine::Vector3 m_to{1.2f, 1.2f, 1};
    float m_scaleTime = 0.3f;
    float m_duration = 0.1f;
    engine::Ref<ui::UiTransform> m_imgTransform;
    std::shared_ptr<tween::Sequence> quence;

private:
    static constexpr double restSeconds = 0.3;
};

} // namespace windows
