#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/RepeatedErrors.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Services.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TaskScheduler.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace engine {

class ScriptComponent;

// Fixed points of a frame at which engine services (transfers, tweens, audio rendering) run.
enum class FrameStage {
    Start,        // before the start handlers: queued messages, transfer pumps
    FixedStep,    // in each fixed step, after its handlers and the tasks waiting for it (the physics step)
    AfterFixedSteps, // once a frame after its fixed steps (also when none ran), before the per-frame handlers
    AfterUpdate,  // after the per-frame handlers and task resumption, before the after-update handlers
    EndOfFrame,   // after the end-of-frame tasks, before destroyed objects are deleted
};

struct EngineConfig {
    std::string persistentDir;
    std::string streamingAssetsPath;
    std::string appResourcesPath;
    std::string settingsFileName = "settings.json";
};

// The headless engine: scene objects and components, the frame loop with its clock and tasks,
// scenes, stored settings, application events and the services of the layers above. Engines are
// independent of each other: several may live in one process (tests make them side by side).
//
// Frame order (step): queued messages and frame pumps; start handlers; fixed steps (handlers, then
// tasks waiting for them, then FixedStep hooks); AfterFixedSteps hooks; per-frame handlers; task
// resumption; after-all-updates handlers; end-of-frame tasks; end-of-frame destruction; a
// requested scene load.
class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;
    using SceneLoadedHandler = std::function<void(const Scene&, LoadSceneMode)>;

    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- scene objects ----
    GameObject* createObject(std::string name, std::unique_ptr<Transform> transform = nullptr);
    // An active object by name, or by a "/"-separated path from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    std::vector<GameObject*> rootObjects() const;
    // Destroys at the end of the frame (after `delaySeconds` of game time when above 0).
    void destroy(Object* object, double delaySeconds = 0);
    void destroyImmediate(Object* object);
    void keepAcrossScenes(GameObject* object);
    std::size_t objectCount() const;

    // ---- scenes ----
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    // Builds the first scene; its own load is not reported to scene-loaded subscribers.
    void startFirstScene(int buildIndex = 0);
    // Loads a scene at the end of the current frame: the other root objects are destroyed.
    void loadScene(int buildIndex);
    const Scene& activeScene() const { return activeScene_; }
    std::size_t subscribeSceneLoaded(SceneLoadedHandler handler);
    void unsubscribeSceneLoaded(std::size_t id);

    // ---- frames ----
    void step(double deltaSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    TaskScheduler& tasks() { return tasks_; }
    Application& application() { return application_; }
    const Application& application() const { return application_; }
    Screen& screen() { return screen_; }
    Settings& settings() { return settings_; }
    Resources& resources() { return resources_; }
    // The frames' scopes while a profile is taken (off unless started).
    Trace& trace() { return trace_; }

    // ---- application events ----
    void setFocus(bool hasFocus);
    void setPaused(bool paused);
    // Raises the quit handlers, destroys every object and saves the settings; the engine is then idle.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

    // ---- other threads ----
    // Runs `work` on the main thread at the start of the next frame. Safe from any thread.
    void post(std::function<void()> work);
    // Delivers `argument` to `method` of the components of the active object named `objectName`,
    // on the main thread at the start of the next frame. Safe from any thread.
    void sendMessage(std::string objectName, std::string method, std::string argument);
    // Work run at a fixed point of every frame; hooks of one stage run in the order they were
    // added. A hook removed during its stage does not run again, also not later in that stage.
    std::size_t addFrameHook(FrameStage stage, std::function<void()> hook);
    void removeFrameHook(std::size_t id);
    // Work run at the start of every frame, such as driving transfers.
    std::size_t addFramePump(std::function<void()> pump) { return addFrameHook(FrameStage::Start, std::move(pump)); }
    void removeFramePump(std::size_t id) { removeFrameHook(id); }
    // Work run now and then while the frame loop is held inside a frame (a debugger stopped the
    // scripts): it keeps connections moving and never calls scripts. Kept apart from the frame
    // hooks, so that a frame does not walk past them.
    std::size_t addHeldHook(std::function<void()> hook);
    void removeHeldHook(std::size_t id);
    // Runs the held hooks: called by whoever holds the frame loop, while it does.
    void runHeldHooks();

    // ---- errors ----
    // An error that reached the engine: counted, and logged at error level with a script error's
    // traceback as the entry's trace. The same text again within a few seconds is only counted,
    // and summarised now and then ("… repeated N times"; see RepeatedErrors).
    void reportError(const std::string& message, const std::string& traceback = {});
    // The same for a caught exception, its text after `context` ("click of Menu/Start: "), which
    // says what the failing code was called for.
    void reportError(const std::exception& error, const std::string& context = {});
    std::size_t errorCount() const { return errorCount_; }
    template <class F>
    void guard(F&& work) {
        guard(std::string_view(), std::forward<F>(work));
    }
    template <class F>
    void guard(std::string_view context, F&& work) {
        try {
            work();
        } catch (const std::exception& e) {
            reportError(e, std::string(context));
        } catch (...) {
            reportError(std::string(context) + "unknown error");
        }
    }

    // ---- services ----
    // What the layers above keep per engine (the transfer driver, the tween runner, ...), added
    // while the application sets the engine up and destroyed after the scene objects, the last
    // added first.
    Services& services() { return services_; }
    const Services& services() const { return services_; }

    // ---- hooks for GameObject ----
    void componentAdded(Component& component);
    void behaviourActivityChanged(ScriptComponent& behaviour, bool nowActive);

private:
    struct PendingDestroy {
        Ref<Object> object;
        double atTime;
    };

    void runQueuedWork();
    void runFrameHooks(FrameStage stage);
    // The summaries of repeated errors that are due (or, at the end, all that are owed).
    void logRepeatedErrors(bool all);
    void runStartHandlers();
    // The frame's stages after its clock moved, each a scope of the trace when Traced.
    template <bool Traced>
    void runStages();
    template <bool Traced>
    void runFixedSteps();
    template <class F>
    void forEachBehaviour(F&& handler);
    void destroyObjectTree(GameObject& object);
    void destroyComponent(Component& component, bool removeFromObject);
    void processDestroyQueue();
    void processSceneLoad();
    void buildScene(int buildIndex);
    void compact();

    Application application_;
    Screen screen_;
    Settings settings_;
    Resources resources_;
    Time time_;
    Trace trace_;
    TaskScheduler tasks_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<ScriptComponent*> behaviours_;
    std::vector<Ref<ScriptComponent>> startQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<PendingDestroy> destroyQueue_;

    std::map<int, std::pair<std::string, SceneBuilder>> scenes_;
    Scene activeScene_;
    int pendingScene_ = -1;
    std::map<std::size_t, SceneLoadedHandler> sceneLoaded_;
    struct FrameHook {
        std::size_t id;
        FrameStage stage;
        std::function<void()> work;
        bool removed = false;
    };
    // In the order added, so by rising id; a deque, so that a hook added while the hooks run moves
    // none of them (the one running included), and the walk over them reads memory in order.
    std::deque<FrameHook> hooks_;
    std::map<std::size_t, std::function<void()>> heldHooks_;
    bool garbage_ = false;      // objects or components were destroyed since the last compact()
    int runningHooks_ = 0;      // walks of the hooks in progress
    bool hooksRemoved_ = false; // hooks were marked removed during a walk
    std::size_t nextId_ = 1;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::atomic<bool> workQueued_{false};  // set with queued_, under queueMutex_

    std::size_t errorCount_ = 0;
    RepeatedErrors repeatedErrors_;
    bool shutDown_ = false;
    Services services_;
};

} // namespace engine
