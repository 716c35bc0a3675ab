/*
 * Keeps the newest kFrames frame lengths in a ring and draws them as one bar each, oldest on the
 * left and newest at the right edge. Positions are worked out with y down from the screen's top,
 * and the screen height is handed on with each box and text.
 */
#include "platform/desktop/FrameTimeGraph.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

namespace {

constexpr float kMargin = 8;
constexpr float kHeight = 100;
constexpr float kBarWidth = 1;
// The graph's top stands for this frame length: two 60 Hz frames.
constexpr double kTopSeconds = 2.0 / 60;
constexpr int kLabelSize = 12;

} // namespace

// Until the ring is full next_ stays 0, the index of the oldest entry; from then on each new
// length overwrites the oldest and moves next_ one further, wrapping at kFrames.
void FrameTimeGraph::add(double seconds) {
    if (ring_.size() < kFrames) {
        ring_.push_back(seconds);
        return;
    }
    ring_[next_] = seconds;
    next_ = (next_ + 1) % kFrames;
}

std::vector<double> FrameTimeGraph::frames() const {
    std::vector<double> out(ring_.begin() + static_cast<std::ptrdiff_t>(next_), ring_.end());
    out.insert(out.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(next_));
    return out;
}

void FrameTimeGraph::addTo(render::DrawList& list, int screenWidth, int screenHeight) const {
    if (!visible_) return;
    const float width = static_cast<float>(kFrames) * kBarWidth;
    const float left = kMargin;
    const float top = static_cast<float>(screenHeight) - kMargin - kHeight;
    (void)screenWidth;
    // The backdrop reaches 12 * 1.5 = 18 pixels above the bars to hold the label.
    addBox(list, left, top - kLabelSize * 1.5f, width, kHeight + kLabelSize * 1.5f, {0, 0, 0, 0.7f}, screenHeight);
    const std::vector<double> frames = this->frames();
    float x = left + width - static_cast<float>(frames.size()) * kBarWidth;
    for (const double seconds : frames) {
        // A 10 ms frame gives a share of 0.3 and a bar 30 pixels high; anything from 33.3 ms up
        // fills the full 100. Very short frames still get one pixel.
        const float share = static_cast<float>(std::min(seconds / kTopSeconds, 1.0));
        const float barHeight = std::max(1.0f, share * kHeight);
        // Green within a 60 Hz frame, yellow within two, red beyond.
        const engine::Color color = seconds <= 1.0 / 60     ? engine::Color{0.3f, 0.9f, 0.4f, 1}
                                    : seconds < kTopSeconds ? engine::Color{0.95f, 0.8f, 0.2f, 1}
                                                            : engine::Color{0.95f, 0.3f, 0.25f, 1};
        addBox(list, x, top + kHeight - barHeight, kBarWidth, barHeight, color, screenHeight);
        x += kBarWidth;
    }
    // Half the height is 1/60 s, as the top stands for 2/60 s.
    addBox(list, left, top + kHeight / 2, width, 1, {1, 1, 1, 0.5f}, screenHeight);
    // Without frames there is no median, and back() on an empty vector is undefined.
    if (frames.empty()) return;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    char label[96];
    // For an even count this takes the upper of the two middle values: index 120 of 240.
    std::snprintf(label, sizeof label, "%.1f ms median, %.1f ms worst", sorted[sorted.size() / 2] * 1000,
                  sorted.back() * 1000);
    addText(list, label, left + 4, top - kLabelSize * 1.4f, width - 8, kLabelSize * 1.5f, kLabelSize, {1, 1, 1, 1},
            screenHeight);
}

} // namespace desktop
