/*
 * Listens to the events fed to the engine's input and writes each as a line of text that starts
 * with its frame number. beginFrame must be called before a frame's events are fed, since record
 * stamps them with the number it stored. The set of held keys is carried from event to event, so
 * that the file holds one keydown and one keyup for each press.
 */
#include "platform/desktop/InputRecorder.h"

#include <charconv>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"
#include "platform/input/MouseButton.h"
#include "platform/input/PadControls.h"

namespace desktop {

namespace {

using Kind = input::InputEvent::Kind;

// The shortest text that reads back as the same float.
std::string number(float v) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range it reports.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A text in double quotes with the escapes InputScript reads.
std::string quoted(const std::string& text) {
    // Quotes and backslashes gain a backslash, and newlines and tabs become two characters, which
    // keeps every event on one line of the file.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string keyWithMods(const input::KeyEvent& key) {
    // Modifiers have a fixed order: Ctrl and Shift held together give "shift+ctrl+" before the
    // key's name.
    std::string spelled;
    if (key.has(input::Shift)) spelled += "shift+";
    if (key.has(input::Ctrl)) spelled += "ctrl+";
    if (key.has(input::Alt)) spelled += "alt+";
    return spelled + input::keyName(key.key);
}

} // namespace

InputRecorder::InputRecorder(engine::Engine& engine, const std::string& path)
    : engine_(engine), out_(path, std::ios::trunc), path_(path) {
    if (!out_) throw std::runtime_error("input record file '" + path + "' cannot be written");
    out_ << "# recorded by gameclient --record-input on a " << engine.screen().width() << "x"
         << engine.screen().height() << " screen: replay with --input and the same --size\n";
    out_.flush();
    // The callback captures this, so the destructor has to take the watch back before the recorder
    // goes.
    watch_ = input::InputService::of(engine).watchFeed([this](const input::InputEvent& e) { record(e); });
}

InputRecorder::~InputRecorder() {
    // The service is looked up again and may be absent, in which case there is nothing to
    // unregister.
    if (auto* input = engine_.services().find<input::InputService>()) input->unwatchFeed(watch_);
}

void InputRecorder::beginFrame(long frame) {
    // Frames count from 1, so input fed under a lower number is written to the first frame.
    frame_ = frame < 1 ? 1 : frame;
    // Flushing once a frame means that a crash loses little more than the current frame's events.
    out_.flush();
}

void InputRecorder::record(const input::InputEvent& event) {
    if (auto text = line(event, frame_, engine_.screen().height(), held_)) out_ << *text << "\n";
}

// Turns one event into its text without the final line break, or into nothing when it should not
// be recorded. Its only lasting effect is on the held set, which the caller must pass again with
// the next event.
std::optional<std::string> InputRecorder::line(const input::InputEvent& e, long frame, int screenHeight,
                                               std::set<input::Key>& held) {
    const std::string at = std::to_string(frame) + " ";
    // Screen positions are y up; the file's are y down from the top-left corner.
    const std::string where = number(e.position.x) + " " + number(static_cast<float>(screenHeight) - e.position.y);
    switch (e.kind) {
    case Kind::KeyDown:
        // A keydown for a key already held is a repeat and is dropped, as is a key without a name
        // to write.
        if (e.key.key == input::Key::Unknown || held.contains(e.key.key)) return std::nullopt;
        held.insert(e.key.key);
        return at + "keydown " + keyWithMods(e.key);
    case Kind::KeyUp:
        // A release is written only for a key whose press was, so the releases written at a loss
        // of focus are not repeated when the real ones arrive later.
        if (held.erase(e.key.key) == 0) return std::nullopt;
        return at + "keyup " + input::keyName(e.key.key);
    case Kind::Text: return at + "text " + quoted(e.text);
    // A negative cursor is written as 0.
    case Kind::Compose: return at + "compose " + quoted(e.text) + " " + std::to_string(e.cursor < 0 ? 0 : e.cursor);
    case Kind::PointerMove: return at + "move " + where;
    case Kind::ButtonDown: return at + "press " + where + " " + input::mouseButtonName(e.button);
    case Kind::ButtonUp: return at + "release " + where + " " + input::mouseButtonName(e.button);
    case Kind::PointerLeave: return at + "leave";
    case Kind::Wheel: return at + "wheel " + number(e.wheel.x) + " " + number(e.wheel.y);
    case Kind::TouchDown: return at + "touchdown " + std::to_string(e.id) + " " + where;
    case Kind::TouchMove: return at + "touchmove " + std::to_string(e.id) + " " + where;
    case Kind::TouchUp: return at + "touchup " + std::to_string(e.id) + " " + where;
    case Kind::TouchCancel: return at + "touchcancel " + std::to_string(e.id);
    case Kind::PadConnect: return at + "padconnect " + std::to_string(e.id) + " " + quoted(e.text);
    case Kind::PadDisconnect: return at + "paddisconnect " + std::to_string(e.id);
    case Kind::PadButtonDown: return at + "paddown " + std::to_string(e.id) + " " + input::padButtonName(e.padButton);
    case Kind::PadButtonUp: return at + "padup " + std::to_string(e.id) + " " + input::padButtonName(e.padButton);
    case Kind::PadAxisMove:
        return at + "padaxis " + std::to_string(e.id) + " " + input::padAxisName(e.axis) + " " + number(e.value);
    case Kind::FocusLost: {
        // Losing the focus lets go of every key: the file lets go of them first, so that it may
        // press them again later.
        std::string lines;
        // With one key held in frame 12, this yields its "12 keyup" line followed by "12 focus
        // lost". The last line has no break of its own because record adds it.
        for (const input::Key key : held) lines += at + "keyup " + input::keyName(key) + "\n";
        held.clear();
        return lines + at + "focus lost";
    }
    case Kind::FocusGained: return at + "focus gained";
    case Kind::Paused: return at + "pause";
    case Kind::Resumed: return at + "resume";
    }
    // Reached only by a kind the switch does not name; such an event leaves no line.
    return std::nullopt;
}

} // namespace desktop
