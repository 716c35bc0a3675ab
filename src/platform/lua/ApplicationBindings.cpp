/*
 * Binds the engine's application, screen, time and stored settings to script classes, mostly as
 * thin lambdas that go to the engine on each access. The part with state is the log handler:
 * setting it stores the callback and registers one log listener, and clearing it removes that
 * listener. An entry runs from the engine log through the listener to the forwarder, which moves
 * to the main thread if needed and calls the script. The runtime keeps the forwarder, while the
 * listener and posted work hold it weakly, so either may outlast it.
 */
#include "platform/lua/ApplicationBindings.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/lua/Lua.h"

namespace lua {

namespace {

// Forwards engine log entries to the script callback Application.logHandler, as (message, trace,
// type): the trace is a script error's traceback, empty for other entries. Entries
// written on other threads are handed to the main thread; an entry written while the callback
// runs is not forwarded again.
class LogForwarder : public std::enable_shared_from_this<LogForwarder> {
public:
    // Takes the constructing thread as the main thread, so the forwarder must be made on the
    // thread that runs the scripts.
    explicit LogForwarder(engine::Engine& engine) : engine_(engine), mainThread_(std::this_thread::get_id()) {}
    ~LogForwarder() { detach(); }

    const kinds::LogCallback& callback() const { return callback_; }
    void setCallback(kinds::LogCallback callback) {
        callback_ = std::move(callback);
        // Swapping one callback for another keeps the existing listener; registering again would
        // deliver each entry twice.
        if (callback_ && listener_ == 0) {
            // weak_from_this is empty unless a shared_ptr owns this object. A strong pointer here
            // would let the listener keep the forwarder alive, and the destructor that removes the
            // listener would not run.
            std::weak_ptr<LogForwarder> self = weak_from_this();
            listener_ = engine::Log::addListener([self](engine::LogLevel level, const std::string& message,
                                                                 const std::string& trace) {
                if (auto forwarder = self.lock()) forwarder->entry(level, message, trace);
            });
        } else if (!callback_) {
            detach();
        }
    }

private:
    // The entry types the callback gets.
    enum EntryType { ErrorEntry = 0, WarningEntry = 2, InformationEntry = 3 };
    static int typeOf(engine::LogLevel level) {
        switch (level) {
        case engine::LogLevel::Error: return ErrorEntry;
        case engine::LogLevel::Warning: return WarningEntry;
        case engine::LogLevel::Info: return InformationEntry;
        }
        return InformationEntry;
    }
    void entry(engine::LogLevel level, const std::string& message, const std::string& trace) {
        if (std::this_thread::get_id() != mainThread_) {
            std::weak_ptr<LogForwarder> self = weak_from_this();
            // Level and texts are captured by copy, since the references passed in may be gone
            // when the posted call runs. The weak pointer drops the entry if the forwarder went
            // first.
            engine_.post([self, level, message, trace] {
                if (auto forwarder = self.lock()) forwarder->entry(level, message, trace);
            });
            return;
        }
        // Tested after any hop to the main thread, because the callback may have been cleared
        // while the entry waited. These two fields have no lock, so setCallback must be called on
        // the main thread too.
        if (forwarding_ || !callback_) return;
        forwarding_ = true;
        try {
            callback_(message, trace, typeOf(level));
        } catch (const std::exception& e) {
            // Logged while forwarding_ is still set, so this message, coming back through the
            // listener, is not sent to the callback that just failed.
            engine::Log::error(std::string("log callback failed: ") + e.what());
        }
        forwarding_ = false;
    }
    void detach() {
        // 0 means no listener, so a second detach, as from the destructor after the callback was
        // cleared, does nothing.
        if (listener_ != 0) engine::Log::removeListener(listener_);
        listener_ = 0;
    }

    // The forwarder lives in a state of this engine, which it outlives.
    engine::Engine& engine_;
    std::thread::id mainThread_;
    kinds::LogCallback callback_;
    std::size_t listener_ = 0;
    bool forwarding_ = false;
};

// ---- application and device ----

void bindApplication(Binder& binder) {
    auto forwarder = std::make_shared<LogForwarder>(binder.runtime().engine());
    // The runtime keeps a shared_ptr, not the bare object, because weak_from_this needs a shared
    // owner. The raw pointer serves the logHandler accessors below, which are valid only while the
    // runtime keeps that owner.
    LogForwarder* log = binder.runtime().keep(std::make_unique<std::shared_ptr<LogForwarder>>(forwarder))->get();

    ClassBinder<engine::Application>(binder, "Application")
        .staticProperty("persistentDir", [](engine::Engine& e) { return e.application().persistentDir(); })
        .staticProperty("streamingAssetsPath", [](engine::Engine& e) { return e.application().streamingAssetsPath(); })
        .staticProperty("appResourcesPath", [](engine::Engine& e) { return e.application().appResourcesPath(); })
        .staticProperty("platform", [](engine::Engine& e) { return e.application().platform(); })
        .staticProperty("isPlaying", [](engine::Engine& e) { return e.application().isPlaying(); })
        .staticProperty("targetFps", [](engine::Engine& e) { return e.application().targetFps(); },
                        [](engine::Engine& e, int fps) { e.application().setTargetFps(fps); })
        .staticProperty("logHandler", [log] { return log->callback(); },
                        [log](kinds::LogCallback callback) { log->setCallback(std::move(callback)); })
        .staticFunction("Quit", [](engine::Engine& e) { e.application().quit(); });

    ClassBinder<engine::Screen>(binder, "Screen")
        .staticProperty("sleepSetting", [](engine::Engine& e) { return e.screen().sleepSetting(); },
                        [](engine::Engine& e, int value) { e.screen().setSleepSetting(value); })
        .staticProperty("width", [](engine::Engine& e) { return e.screen().width(); })
        .staticProperty("height", [](engine::Engine& e) { return e.screen().height(); });

    struct ScreenSleep {};
    ClassBinder<ScreenSleep>(binder, "ScreenSleep")
        .constant("Never", engine::Screen::Never)
        .constant("SystemDefault", engine::Screen::SystemDefault);

    // frameCount goes over as a double, exact for whole numbers up to 2^53. timeScale,
    // fixedDeltaTime and maxFrameTime have setters; the other values are given a getter only.
    ClassBinder<engine::Time>(binder, "Time")
        .staticProperty("deltaTime", [](engine::Engine& e) { return e.time().deltaTime(); })
        .staticProperty("unscaledDeltaTime", [](engine::Engine& e) { return e.time().unscaledDeltaTime(); })
        .staticProperty("time", [](engine::Engine& e) { return e.time().time(); })
        .staticProperty("unscaledTime", [](engine::Engine& e) { return e.time().unscaledTime(); })
        .staticProperty("fixedTime", [](engine::Engine& e) { return e.time().fixedTime(); })
        .staticProperty("frameCount", [](engine::Engine& e) { return static_cast<double>(e.time().frameCount()); })
        .staticProperty("realTime", [](engine::Engine& e) { return e.time().realTime(); })
        .staticProperty(
            "timeScale", [](engine::Engine& e) { return e.time().timeScale(); },
            [](engine::Engine& e, double s) { e.time().setTimeScale(s); })
        .staticProperty(
            "fixedDeltaTime", [](engine::Engine& e) { return e.time().fixedDeltaTime(); },
            [](engine::Engine& e, double s) { e.time().setFixedDeltaTime(s); })
        .staticProperty(
            "maxFrameTime", [](engine::Engine& e) { return e.time().maxFrameTime(); },
            [](engine::Engine& e, double s) { e.time().setMaxFrameTime(s); });

    // GetInt has two forms: a key alone leaves the default to the settings, while a second
    // argument passes on the script's own fallback.
    ClassBinder<engine::Settings>(binder, "StoredSettings")
        .staticFunction(
            "GetInt", [](engine::Engine& e, const std::string& key) { return e.settings().getInt(key); },
            [](engine::Engine& e, const std::string& key, int fallback) { return e.settings().getInt(key, fallback); })
        .staticFunction("SetInt",
                        [](engine::Engine& e, const std::string& key, int value) { e.settings().setInt(key, value); })
        .staticFunction("HasKey", [](engine::Engine& e, const std::string& key) { return e.settings().hasKey(key); })
        .staticFunction("DeleteKey", [](engine::Engine& e, const std::string& key) { e.settings().deleteKey(key); })
        .staticFunction("DeleteAll", [](engine::Engine& e) { e.settings().deleteAll(); })
        .staticFunction("Save", [](engine::Engine& e) { e.settings().save(); });
}

} // namespace

void ApplicationBindings::Register(Binder& binder) { bindApplication(binder); }

} // namespace lua
