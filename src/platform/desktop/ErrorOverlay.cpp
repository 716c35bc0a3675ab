/*
 * Holds the texts of one error and lays them out as a panel along the top of the screen. show and
 * clear only change the stored texts; addTo measures and places them anew at each call and adds
 * nothing while the title is empty.
 */
#include "platform/desktop/ErrorOverlay.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr float kMargin = 8;
constexpr float kPadding = 10;
constexpr int kTitleSize = 16;
constexpr int kTextSize = 13;
constexpr float kLineSpacing = 1.35f;

// The text cut to `maxLines` lines, the last one ending in "…" when lines were cut.
std::string firstLines(const std::string& text, int maxLines, int& lines) {
    // Tells the caller how many lines to make room for. An empty text counts as one line.
    lines = 0;
    std::size_t from = 0;
    while (from <= text.size() && lines < maxLines) {
        const std::size_t end = text.find('\n', from);
        ++lines;
        if (end == std::string::npos) return text;
        from = end + 1;
    }
    return from >= text.size() ? text : text.substr(0, from) + "…";
}

} // namespace

// Replaces the previous error entirely. The title must not be empty, as shown() goes by it alone.
void ErrorOverlay::show(std::string title, std::string message, std::string traceback) {
    title_ = std::move(title);
    message_ = std::move(message);
    traceback_ = std::move(traceback);
}

void ErrorOverlay::clear() {
    title_.clear();
    message_.clear();
    traceback_.clear();
}

void ErrorOverlay::addTo(render::DrawList& list, int screenWidth, int screenHeight) const {
    if (!shown()) return;
    std::string body = message_;
    if (!traceback_.empty()) body += "\n" + traceback_;
    int lines = 0;
    body = firstLines(body, kMaxLines, lines);
    const float titleHeight = std::ceil(kTitleSize * kLineSpacing);
    const float bodyHeight = std::ceil(static_cast<float>(lines) * kTextSize * kLineSpacing);
    const float width = std::max(0.0f, static_cast<float>(screenWidth) - 2 * kMargin);
    // Padding above the title, between title and body, and below the body. Five lines give 22 + 88
    // + 30 = 140.
    const float height = titleHeight + bodyHeight + 3 * kPadding;
    addBox(list, kMargin, kMargin, width, height, {0.16f, 0.02f, 0.02f, 0.9f}, screenHeight);
    addBox(list, kMargin, kMargin, 4, height, {0.95f, 0.25f, 0.2f, 1}, screenHeight);
    const float textX = kMargin + kPadding + 4;
    // Leaves out the stripe's 4 and the padding on both sides; never negative on a very narrow
    // screen.
    const float textWidth = std::max(0.0f, width - 2 * kPadding - 4);
    addText(list, title_, textX, kMargin + kPadding, textWidth, titleHeight, kTitleSize, {1, 0.55f, 0.5f, 1},
            screenHeight);
    addText(list, body, textX, kMargin + 2 * kPadding + titleHeight, textWidth, bodyHeight + kTextSize, kTextSize,
            {1, 1, 1, 1}, screenHeight);
}

} // namespace desktop
