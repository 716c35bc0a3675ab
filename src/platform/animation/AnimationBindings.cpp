/*
 * Puts clip playback and state graphs within reach of Lua scripts. Register runs four steps, each
 * of which opens a ClassBinder for one or two classes and chains properties and functions onto it.
 * Plain getters and setters are bound directly. Where a script's value differs from the C++ one, a
 * small helper translates: names become enum values, tables become event targets and Lua functions
 * become listeners. The same helpers serve both ClipPlayer and StatePlayer, so the two behave
 * alike in scripts.
 */
#include "platform/animation/AnimationBindings.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/animation/ClipPlayer.h"
#include "platform/animation/ScriptEventTarget.h"
#include "platform/animation/StatePlayer.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/StateGraph.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/ui/ScriptListeners.h"
#include "platform/ui/SettingNames.h"

namespace animation {

using namespace lua;

namespace {

using bundle::ClipEnd;
using bundle::MotionClip;

// A clip's own end, or "clip" for a slot that takes the clip's.
std::string endOf(const ClipSlot& s) { return s.endChoice() ? MotionClip::endName(*s.endChoice()) : "clip"; }

// Writing "clip" removes the slot's own choice, so the end set in the clip applies again. Other
// names go through MotionClip::endFromName. An unknown one throws before the slot is touched, so a
// misspelt name leaves the earlier choice in place.
void setEnd(ClipSlot& s, const std::string& name) {
    if (name == "clip") return s.setEndChoice(std::nullopt);
    const auto end = MotionClip::endFromName(name);
    if (!end) {
        throw std::invalid_argument(
            "a clip's end is \"stop\", \"repeat\", \"back-and-forth\", \"hold\" or \"clip\", not \"" + name + "\"");
    }
    s.setEndChoice(end);
}

// Read in both directions: of() turns Mix::Additive into "add" for the getter, and from() turns
// "add" back for the setter. The strings are what scripts write, so renaming one breaks the
// scripts that use it.
const ui::SettingNames<Mix> mixes{{{"blend", Mix::Weighted}, {"add", Mix::Additive}}, "a clip's mix"};
// The optional last argument of Play and Fade. When a script leaves it out, this table is not
// consulted and ClipPlayer's own default applies.
const ui::SettingNames<ClipPlayer::Stops> stops{{{"group", ClipPlayer::Stops::Group}, {"all", ClipPlayer::Stops::All}},
                                                "what starting a clip stops"};
// The optional second argument of Queue; as with Play, the default is left to ClipPlayer::queue.
const ui::SettingNames<ClipPlayer::Queued> queued{
    {{"after", ClipPlayer::Queued::After}, {"together", ClipPlayer::Queued::Together}}, "when a queued clip starts"};

// The slot hands out a pointer to a const clip, while the class is bound as plain MotionClip,
// hence the cast. The result shares ownership with the slot's pointer. The properties bound for
// MotionClip below have getters only, so a script cannot change a clip's length or end through
// them.
std::shared_ptr<MotionClip> clipOf(const ClipSlot& s) { return std::const_pointer_cast<MotionClip>(s.clip()); }

// Both assets are bound with getters only. The counts are cast to int because size() returns an
// unsigned type.
void bindAssets(Binder& binder) {
    ClassBinder<MotionClip>(binder, "MotionClip", base<engine::Object>())
        .property("length", &MotionClip::length)
        .property("endMode", [](const MotionClip& c) { return std::string(MotionClip::endName(c.end())); })
        .property("curveCount", [](const MotionClip& c) { return static_cast<int>(c.curves().size()); })
        .property("eventCount", [](const MotionClip& c) { return static_cast<int>(c.events().size()); });
    ClassBinder<bundle::StateGraph>(binder, "StateGraph", base<engine::Object>())
        .property("stateCount", [](const bundle::StateGraph& g) { return static_cast<int>(g.states().size()); });
}

// A property given one function can only be read, and one given two can also be written. So a
// script sets weight but only reads currentWeight. endMode reads "clip" when the slot has no
// choice of its own, and setEnd accepts that same word, so a value read from one slot can be
// written to another.
void bindSlot(Binder& binder) {
    ClassBinder<ClipSlot>(binder, "ClipSlot", base<engine::Object>())
        .property("clip", &clipOf)
        .property("weight", &ClipSlot::weight, &ClipSlot::setWeight)
        .property("currentWeight", &ClipSlot::currentWeight)
        .property("speed", &ClipSlot::speed, &ClipSlot::setSpeed)
        .property("endMode", &endOf, &setEnd)
        .property(
            "mix", [](const ClipSlot& s) { return mixes.of(s.mix()); },
            [](ClipSlot& s, const std::string& name) { s.setMix(mixes.from(name)); })
        .property("group", &ClipSlot::group, &ClipSlot::setGroup)
        .property("playing", &ClipSlot::playing)
        .property("paused", &ClipSlot::paused)
        .property("length", &ClipSlot::length)
        .property("time", &ClipSlot::time, &ClipSlot::setTime)
        .property("progress", &ClipSlot::progress, &ClipSlot::setProgress);
}

// An invalid table gives a null target, which is how a script detaches itself from a player. A
// valid one is wrapped in a new ScriptEventTarget at each assignment.
std::shared_ptr<EventTarget> scriptTarget(const LuaTable& table) {
    if (!table.valid()) return nullptr;
    return std::make_shared<ScriptEventTarget>(table);
}

// The reverse of scriptTarget. The player knows its target only as the base type, so the cast
// finds out whether a Lua table stands behind it. Without a target, or with one of another C++
// type, the script reads an invalid table instead of an error.
template <class P>
LuaTable scriptOf(const P& p) {
    const auto* target = dynamic_cast<const ScriptEventTarget*>(p.script().get());
    return target ? target->script() : LuaTable{};
}

template <class P>
void setScript(P& p, LuaTable t) {
    p.setScript(scriptTarget(t));
}

// Adding and removing a listener both build it here, so a removal hands the list the same form of
// listener as the addition did. ClipAction carries one string.
ClipAction scriptAction(const LuaFunction& f) { return ui::scriptListener<ClipAction, std::string>(f); }

// Adds to the class that bindPlayer opened. Each name with two lambdas has a short and a long
// form: Stop() ends all clips while Stop("run") ends one, and Play("run", "all") becomes
// play("run", Stops::All).
void bindPlaying(ClassBinder<ClipPlayer>& c) {
    c.function(
         "Play", [](ClipPlayer& p, const std::string& name) { p.play(name); },
         [](ClipPlayer& p, const std::string& name, const std::string& what) { p.play(name, stops.from(what)); })
        .function(
            "Fade", [](ClipPlayer& p, const std::string& name, double seconds) { p.fade(name, seconds); },
            [](ClipPlayer& p, const std::string& name, double seconds, const std::string& what) {
                p.fade(name, seconds, stops.from(what));
            })
        .function(
            "Queue", [](ClipPlayer& p, const std::string& name) { p.queue(name); },
            [](ClipPlayer& p, const std::string& name, const std::string& when) { p.queue(name, queued.from(when)); })
        .function("ClearQueue", &ClipPlayer::clearQueue)
        .property("queueLength", [](const ClipPlayer& p) { return static_cast<int>(p.queueLength()); })
        .function(
            "Stop", [](ClipPlayer& p) { p.stopAll(); }, [](ClipPlayer& p, const std::string& name) { p.stop(name); })
        .function(
            "Pause", [](ClipPlayer& p) { p.pauseAll(); }, [](ClipPlayer& p, const std::string& name) { p.pause(name); })
        .function(
            "Resume", [](ClipPlayer& p) { p.resumeAll(); },
            [](ClipPlayer& p, const std::string& name) { p.resume(name); })
        .function(
            "IsPlaying", [](const ClipPlayer& p) { return p.isPlaying(); },
            [](const ClipPlayer& p, const std::string& name) { return p.isPlaying(name); })
        .function("Sample", &ClipPlayer::writeNow);
}

// ended() and looped() are separate lists, so a function added to both must be removed from both.
void bindListeners(ClassBinder<ClipPlayer>& c) {
    c.function("AddEndListener", [](ClipPlayer& p, LuaFunction f) { p.ended().add(scriptAction(f)); })
        .function("RemoveEndListener", [](ClipPlayer& p, LuaFunction f) { p.ended().remove(scriptAction(f)); })
        .function("AddLoopListener", [](ClipPlayer& p, LuaFunction f) { p.looped().add(scriptAction(f)); })
        .function("RemoveLoopListener", [](ClipPlayer& p, LuaFunction f) { p.looped().remove(scriptAction(f)); });
}

// The playing functions and the listeners are added through the same binder object, so they become
// members of the one ClipPlayer class.
void bindPlayer(Binder& binder) {
    ClassBinder<ClipPlayer> c(binder, "ClipPlayer", base<engine::ScriptComponent>());
    // Kept carries a shared pointer to the clip, which is moved on into the player. addClip
    // returns a reference to the slot it made, passed to the script as a pointer, so the script
    // can go on to set its weight or speed.
    c.function(
         "AddClip", [](ClipPlayer& p, Kept<MotionClip> clip) { return &p.addClip(std::move(clip.object)); },
         [](ClipPlayer& p, Kept<MotionClip> clip, const std::string& name) {
             return &p.addClip(std::move(clip.object), name);
         })
        .function("RemoveClip", &ClipPlayer::removeClip)
        .function("GetClip", [](const ClipPlayer& p, const std::string& name) { return p.slot(name); })
        .property("clipCount", [](const ClipPlayer& p) { return static_cast<int>(p.slots().size()); })
        .property("speed", &ClipPlayer::speed, &ClipPlayer::setSpeed)
        .property("unscaledTime", &ClipPlayer::unscaledTime, &ClipPlayer::setUnscaledTime)
        .property("playAtStart", &ClipPlayer::playAtStart,
                  [](ClipPlayer& p, const std::string& name) { p.setPlayAtStart(name); })
        .property("script", &scriptOf<ClipPlayer>, &setScript<ClipPlayer>);
    bindPlaying(c);
    bindListeners(c);
}

// The same cast as in clipOf, for the same reason: the player gives out a const graph.
std::shared_ptr<bundle::StateGraph> graphOf(const StatePlayer& p) {
    return std::const_pointer_cast<bundle::StateGraph>(p.graph());
}

// The end listeners go to finished(), not ended() as in ClipPlayer: in StatePlayer, ended() is the
// getter behind the "ended" property.
void bindStateListeners(ClassBinder<StatePlayer>& c) {
    c.function("AddEnterListener", [](StatePlayer& p, LuaFunction f) { p.entered().add(scriptAction(f)); })
        .function("RemoveEnterListener", [](StatePlayer& p, LuaFunction f) { p.entered().remove(scriptAction(f)); })
        .function("AddLeaveListener", [](StatePlayer& p, LuaFunction f) { p.left().add(scriptAction(f)); })
        .function("RemoveLeaveListener", [](StatePlayer& p, LuaFunction f) { p.left().remove(scriptAction(f)); })
        .function("AddEndListener", [](StatePlayer& p, LuaFunction f) { p.finished().add(scriptAction(f)); })
        .function("RemoveEndListener", [](StatePlayer& p, LuaFunction f) { p.finished().remove(scriptAction(f)); });
}

// The state properties are read-only. A script steers the graph through named numbers, flags and
// signals, and the properties tell where that has led.
void bindStatePlayer(Binder& binder) {
    ClassBinder<StatePlayer> c(binder, "StatePlayer", base<engine::ScriptComponent>());
    c.property("graph", &graphOf, [](StatePlayer& p, Kept<bundle::StateGraph> g) { p.setGraph(std::move(g.object)); })
        .function("SetNumber", &StatePlayer::setNumber)
        .function("GetNumber", &StatePlayer::number)
        .function("SetFlag", &StatePlayer::setFlag)
        .function("GetFlag", &StatePlayer::flag)
        .function("Signal", &StatePlayer::signal)
        .function("ClearSignal", &StatePlayer::clearSignal)
        .property("state", &StatePlayer::stateName)
        .property("stateProgress", &StatePlayer::stateProgress)
        .property("statePasses", &StatePlayer::statePasses)
        .property("inTransition", &StatePlayer::inTransition)
        .property("ended", &StatePlayer::ended)
        .property("speed", &StatePlayer::speed, &StatePlayer::setSpeed)
        .property("unscaledTime", &StatePlayer::unscaledTime, &StatePlayer::setUnscaledTime)
        .property("script", &scriptOf<StatePlayer>, &setScript<StatePlayer>);
    bindStateListeners(c);
}

} // namespace

// Types come before those that hand them out: ClipSlot has a MotionClip property, and ClipPlayer's
// AddClip returns a ClipSlot.
void AnimationBindings::Register(Binder& binder) {
    bindAssets(binder);
    bindSlot(binder);
    bindPlayer(binder);
    bindStatePlayer(binder);
}

} // namespace animation
