/*
 * Builds the looping scale sequence once, at the start; afterwards the other methods only play,
 * pause or kill that one object. ShowAnim and the teardown check that it exists first, since
 * either may be called before the start has built it.
 */
#include "windows/WidgetDoScale.h"

#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"

namespace windows {

void WidgetDoScale::start() {
    m_imgTransform = uiTransform();
    // The rectangle is the object's transform; a widget placed by a plain transform pulses too.
    engine::Transform* scaled = m_imgTransform ? m_imgTransform.get() : transform();
    quence = tween::TweenRunner::of(*this).sequence();
    quence->append(tween::scaleTo(scaled, m_to, m_scaleTime))
        .appendInterval(m_duration)
        .append(tween::scaleTo(scaled, m_from, m_scaleTime))
        .appendInterval(restSeconds);
    quence->setLoops(-1);
}

void WidgetDoScale::onDestroy() {
    // A sequence that loops without end never finishes by itself, so it is stopped before the
    // component goes.
    if (quence) quence->kill();
    UiComponent::onDestroy();
}

void WidgetDoScale::ShowAnim(bool isShow) {
    if (isShow) {
        if (quence) quence->play();
        return;
    }
    if (quence) quence->pause();
    transform()->setLocalScale(engine::Vector3::one());
}

void WidgetDoScale::updateInfo(engine::Vector3 from, engine::Vector3 to, float scaleTime, float duration) {
    m_from = from;
    m_to = to;
    m_scaleTime = scaleTime;
    m_duration = duration;
}

} // namespace windows
