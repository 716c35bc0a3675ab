#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace ui {

// A text with its selection, as an undo step puts it back.
struct EditState {
    std::u32string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;

    bool operator==(const EditState&) const = default;
};

// The undo and redo steps of a text being edited. Typing runs (and deleting runs) make one step
// until a pause of kPauseSeconds between their changes, the other kind of run, a single step or
// an explicit end of the run (a cursor move); a single step (a paste, a cut) always stands alone.
// Each side keeps the last kSteps steps, the oldest going first.
class EditHistory {
public:
    enum class Step { Typing, Deleting, Single };
    static constexpr std::size_t kSteps = 100;
    static constexpr double kPauseSeconds = 1.0;

    // Records the state before a change that happened at `now` (seconds of any steady clock), as a
    // step of its own or as part of the run going on. What could be redone goes.
    void record(EditState before, Step step, double now);
    // The run going on ends: the next change makes a step of its own.
    void endRun() { run_.reset(); }
    void clear();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The state before the last step (after the last undone one), `current` going to the other
    // side; none when there is nothing to undo (redo). The run going on ends.
    std::optional<EditState> undo(EditState current) { return move(undo_, redo_, std::move(current)); }
    std::optional<EditState> redo(EditState current) { return move(redo_, undo_, std::move(current)); }

private:
    std::optional<EditState> move(std::deque<EditState>& from, std::deque<EditState>& to, EditState current);
    static void push(std::deque<EditState>& side, EditState state);

    std::deque<EditState> undo_;
    std::deque<EditState> redo_;
    std::optional<Step> run_;
    double runTime_ = 0;
};

} // namespace ui
