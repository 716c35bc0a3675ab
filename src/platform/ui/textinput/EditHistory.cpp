/*
 * Keeps snapshots of whole states on two stacks and moves them across on undo and redo. A run of
 * like changes leaves just the snapshot taken before its first one.
 */
#include "platform/ui/textinput/EditHistory.h"

namespace ui {

void EditHistory::record(EditState before, Step step, double now) {
    const bool continues = step != Step::Single && run_ == step && now - runTime_ < kPauseSeconds && !undo_.empty();
    run_ = step;
    // Set on each change, so a run may last long as long as its pauses are short.
    runTime_ = now;
    redo_.clear();
    if (!continues) push(undo_, std::move(before));
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    endRun();
}

std::optional<EditState> EditHistory::move(std::deque<EditState>& from, std::deque<EditState>& to, EditState current) {
    if (from.empty()) return std::nullopt;
    push(to, std::move(current));
    EditState back = std::move(from.back());
    from.pop_back();
    // Typing after an undo must not join the run from before it.
    endRun();
    return back;
}

void EditHistory::push(std::deque<EditState>& side, EditState state) {
    side.push_back(std::move(state));
    if (side.size() > kSteps) side.pop_front();
}

} // namespace ui
