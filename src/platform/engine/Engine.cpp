/*
 * Owns the scene objects and runs the game's frames over them. A step advances the clocks, then
 * goes through posted work, start handlers, fixed steps, updates, tasks, late updates and
 * end-of-frame work. Destroying calls the handlers and marks things dead, while compact frees them
 * later, so raw pointers stay readable until then. Script components enter through componentAdded,
 * get onCreate and onActivate once active, and wait in startQueue_ for start. Other threads hand
 * work in through post, which a following step runs.
 */
#include "platform/engine/Engine.h"

#include <cmath>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/ScriptError.h"
#include "platform/engine/ScriptComponent.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : application_(config.persistentDir, config.streamingAssetsPath, config.appResourcesPath),
      settings_(config.persistentDir + "/" + config.settingsFileName),
      resources_(config.appResourcesPath),
      tasks_([this](const std::exception& error) { reportError(error); }) {
}

Engine::~Engine() {
    // Components go first, with their handlers, while the task frames they own can still be stopped.
    for (GameObject* root : rootObjects()) destroyObjectTree(*root);
    // destroyObjectTree only marks; the memory of the objects and their components is released
    // here, ahead of the services.
    compact();
    // Services go while the engine they may unhook from is still whole.
    services_.clear();
    logRepeatedErrors(true);
}

// ---- scene objects ----

GameObject* Engine::createObject(std::string name, std::unique_ptr<Transform> transform) {
    // Each object has its own allocation, so the returned pointer stays valid as objects_ grows,
    // until compact frees the object after its destruction.
    objects_.push_back(std::make_unique<GameObject>(GameObject::Key{}, *this, std::move(name), std::move(transform)));
    return objects_.back().get();
}

// Returns a copy, so callers can destroy roots while they loop over it.
std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o->alive() && !o->transform()->parent()) roots.push_back(o.get());
    }
    return roots;
}

namespace {
GameObject* findActiveByName(const GameObject* object, std::string_view name) {
    const GameObject* found = nullptr;
    object->walkTree(false, [&](const GameObject& go) {
        if (go.name() == name) found = &go;
        return found == nullptr;
    });
    return const_cast<GameObject*>(found);
}
} // namespace

// A plain name is searched through whole trees, root after root. A path is matched from a root:
// for "A/B/C" the root must be called "A" and its transform looks up "B/C"; if that fails, the
// next root named "A" is tried. The leading slash is dropped first, so "/Menu" is searched like
// "Menu", at any depth.
GameObject* Engine::find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    const auto slash = nameOrPath.find('/');
    for (GameObject* root : rootObjects()) {
        if (slash == std::string_view::npos) {
            if (GameObject* found = findActiveByName(root, nameOrPath)) return found;
        } else if (root->name() == nameOrPath.substr(0, slash)) {
            Transform* t = root->transform()->find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInTree()) return t->gameObject();
        }
    }
    return nullptr;
}

void Engine::destroy(Object* object, double delaySeconds) {
    if (!object || !object->alive()) return;
    // The due time is on the scaled clock, so a delay stretches when timeScale_ is below 1. A
    // negative delay counts as zero, and zero still waits for the end of a frame.
    destroyQueue_.push_back({Ref<Object>(object), time_.time() + std::max(0.0, delaySeconds)});
}

void Engine::destroyImmediate(Object* object) {
    if (!object || !object->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        destroyObjectTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) throw std::logic_error("a transform cannot be destroyed on its own");
        destroyComponent(*c, true);
    }
}

void Engine::keepAcrossScenes(GameObject* object) {
    if (!object) return;
    // Only whole trees survive a scene load: the flag goes on the root.
    object->transform()->root()->gameObject()->survivesSceneLoads_ = true;
}

std::size_t Engine::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->alive(); }));
}

// onDeactivate and onDestroy go only to a component that had its onCreate. Tasks are stopped after
// the handlers, so one started inside a handler ends too.
void Engine::destroyComponent(Component& component, bool removeFromObject) {
    if (auto* b = dynamic_cast<ScriptComponent*>(&component)) {
        if (b->enabledAndActive() && b->created_) guard([&] { b->onDeactivate(); });
        if (b->created_) guard([&] { b->onDestroy(); });
        tasks_.stopAll(b);
    }
    component.destroyNow();
    garbage_ = true;
    (void)removeFromObject;  // dead components leave their object's list at the end of the frame
}

void Engine::destroyObjectTree(GameObject& object) {
    if (!object.alive()) return;
    // Deactivation runs while the whole tree is still alive and attached, before any onDestroy.
    if (object.activeInTree()) object.propagateActivity(false);
    // Parents before children, each object's components in order.
    std::vector<GameObject*> tree{&object};
    // The list grows while it is walked by index, which gives breadth-first order: the object, its
    // children, then their children.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (Transform* child : tree[i]->transform()->children()) tree.push_back(child->gameObject());
    }
    for (GameObject* go : tree) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (!c.alive()) continue;
            if (auto* b = dynamic_cast<ScriptComponent*>(&c)) {
                if (b->created_) guard([&] { b->onDestroy(); });
                tasks_.stopAll(b);
            }
        }
    }
    // Detaching and marking wait until the onDestroy calls are over, so a handler can still reach
    // its parent and siblings as live objects.
    object.transform()->detach();
    for (GameObject* go : tree) {
        for (auto& c : go->components_) c->destroyNow();
        go->markDestroyedObject();
    }
    garbage_ = true;
}

// ---- scenes ----

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = {std::move(name), std::move(builder)};
}

void Engine::buildScene(int buildIndex) {
    const auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        throw std::out_of_range("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    }
    // Set before the builder runs, so code called from the builder already sees the new scene as
    // the active one.
    activeScene_ = Scene{buildIndex, it->second.first};
    it->second.second(*this);
}

void Engine::startFirstScene(int buildIndex) { buildScene(buildIndex); }

void Engine::loadScene(int buildIndex) {
    if (!scenes_.contains(buildIndex)) {
        throw std::out_of_range("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    }
    // Only noted here; the switch happens at the end of a step. A second call before then replaces
    // the first, while an unknown index throws at the caller at once.
    pendingScene_ = buildIndex;
}

std::size_t Engine::subscribeSceneLoaded(SceneLoadedHandler handler) {
    const std::size_t id = nextId_++;
    sceneLoaded_.emplace(id, std::move(handler));
    return id;
}

void Engine::unsubscribeSceneLoaded(std::size_t id) { sceneLoaded_.erase(id); }

void Engine::processSceneLoad() {
    if (pendingScene_ < 0) return;
    // Cleared before anything runs, so a loadScene made by the builder or a handler is kept for
    // the next frame and not overwritten.
    const int index = std::exchange(pendingScene_, -1);
    for (GameObject* root : rootObjects()) {
        if (!root->survivesSceneLoads()) destroyObjectTree(*root);
    }
    guard([&] { buildScene(index); });
    // Handlers may subscribe or unsubscribe while they run. The copy keeps the loop valid and
    // leaves new ones out of this load; the lookup skips those removed meanwhile.
    const auto handlers = sceneLoaded_;
    for (const auto& entry : handlers) {
        if (sceneLoaded_.contains(entry.first)) guard([&] { entry.second(activeScene_, LoadSceneMode::Single); });
    }
}

// ---- frames ----

template <class F>
void Engine::forEachBehaviour(F&& handler) {
    // Behaviours added during the pass have not started and are not called until their first frame.
    const std::size_t count = behaviours_.size();
    // Walks by index because a handler that adds a script component grows behaviours_ and may move
    // its storage. Components destroyed during the pass stay in the list as dead entries and are
    // skipped.
    for (std::size_t i = 0; i < count; ++i) {
        ScriptComponent* b = behaviours_[i];
        if (b->alive() && b->started_ && b->enabledAndActive()) guard([&] { handler(*b); });
    }
}

void Engine::step(double deltaSeconds) {
    if (shutDown_) return;
    if (!std::isfinite(deltaSeconds)) deltaSeconds = 0;
    deltaSeconds = std::max(0.0, deltaSeconds);
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = deltaSeconds;
    time_.deltaTime_ = deltaSeconds * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += deltaSeconds;
    tasks_.beginFrame(time_.frameCount_, time_.time_);
    // Without a profile the stages run with no scope to test: the frame a player gets.
    if (trace_.recording()) {
        runStages<true>();
    } else {
        runStages<false>();
    }
}

namespace {
// Stands in for a scope where no profile is taken.
struct NoScope {
    // Takes the same arguments as TraceScope, so one declaration in the stage code serves both
    // cases.
    NoScope(Trace&, const char*, const char*) {}
};
} // namespace

template <bool Traced>
void Engine::runStages() {
    using Scope = std::conditional_t<Traced, TraceScope, NoScope>;
    const Scope frame(trace_, "engine", "engine step");
    {
        const Scope scope(trace_, "engine", "frame start");
        runQueuedWork();
        runStartHandlers();
    }
    runFixedSteps<Traced>();
    // A second round, so that components activated during the fixed steps are started before this
    // frame's update. Those activated in update or later wait for the next frame.
    runStartHandlers();
    {
        const Scope scope(trace_, "engine", "update");
        forEachBehaviour([](ScriptComponent& b) { b.update(); });
    }
    {
        const Scope scope(trace_, "engine", "tasks");
        // Between update and afterUpdate, so tasks see what update did and late updates see the
        // results of both.
        tasks_.resumeFrame();
    }
    runFrameHooks(FrameStage::AfterUpdate);
    {
        const Scope scope(trace_, "engine", "late update");
        forEachBehaviour([](ScriptComponent& b) { b.afterUpdate(); });
    }
    {
        const Scope scope(trace_, "engine", "end of frame");
        tasks_.resumeEndOfFrame();
        runFrameHooks(FrameStage::EndOfFrame);
        // Destruction and scene load both leave dead objects behind, so compact follows them and
        // clears both in one pass.
        processDestroyQueue();
        processSceneLoad();
        compact();
        logRepeatedErrors(false);
    }
}

void Engine::runQueuedWork() {
    // A frame with nothing posted since the last takes no lock.
    if (workQueued_.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(queueMutex_);
            work.swap(queued_);
            // Cleared under the lock together with the swap. Cleared after unlocking, it could
            // wipe the flag of work posted in between, which would then sit in queued_ until
            // another post. The work itself runs unlocked, so it may call post.
            workQueued_.store(false, std::memory_order_relaxed);
        }
        for (auto& w : work) guard(w);
    }
    runFrameHooks(FrameStage::Start);
}

void Engine::runFrameHooks(FrameStage stage) {
    // Hooks may add or remove hooks while they run: walk by id, so that a hook added now waits for
    // the next frame and a removed one is skipped.
    // A hook removed while hooks run (itself included) is only marked, and goes when the walk ends.
    const std::size_t end = nextId_;
    ++runningHooks_;
    for (std::size_t i = 0; i < hooks_.size() && hooks_[i].id < end; ++i) {
        FrameHook& hook = hooks_[i];
        if (hook.stage == stage && !hook.removed) guard(hook.work);
    }
    // runningHooks_ counts nested walks. Only the outermost one erases, since an inner erase would
    // shift the entries under the outer loop.
    if (--runningHooks_ == 0 && hooksRemoved_) {
        hooksRemoved_ = false;
        std::erase_if(hooks_, [](const FrameHook& hook) { return hook.removed; });
    }
}

void Engine::runStartHandlers() {
    // The size is read again on each turn, so a component queued by another's start is started in
    // this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        ScriptComponent* b = startQueue_[i].get();
        if (!b) continue;
        // Cleared even when the component is skipped as inactive, so that its next activation can
        // queue it again. started_ is set before the call, so a start that fails is not repeated.
        b->startQueued_ = false;
        if (b->started_ || !b->enabledAndActive()) continue;
        b->started_ = true;
        guard([&] { b->start(); });
    }
    startQueue_.clear();
}

template <bool Traced>
void Engine::runFixedSteps() {
    using Scope = std::conditional_t<Traced, TraceScope, NoScope>;
    const double step = time_.fixedDeltaTime_;
    // However long the frame was, it runs at most a maximum frame time's worth of fixed steps:
    // the fixed clock falls behind instead of the frame never ending.
    time_.fixedAccumulator_ = std::min(time_.fixedAccumulator_ + time_.deltaTime_, time_.maxFrameTime_);
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame. The 1e-9 lets a remainder that rounding left just short of a step count as a full
    // one.
    while (time_.fixedAccumulator_ + 1e-9 >= step) {
        const Scope scope(trace_, "engine", "fixed step");
        time_.fixedAccumulator_ -= step;
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        forEachBehaviour([](ScriptComponent& b) { b.fixedStep(); });
        tasks_.resumeFixedStep();
        runFrameHooks(FrameStage::FixedStep);
        time_.inFixedStep_ = false;
    }
    runFrameHooks(FrameStage::AfterFixedSteps);
}

void Engine::processDestroyQueue() {
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue_) (p.atTime <= time_.time_ + 1e-9 ? due : later).push_back(std::move(p));
    // The queue is replaced before any handler runs, so a destroy called from onDestroy joins the
    // new queue and waits for a later frame. An entry whose object died earlier, such as a child
    // of a parent destroyed just before, yields null and is skipped.
    destroyQueue_ = std::move(later);
    for (auto& p : due) {
        if (Object* o = p.object.get()) guard([&] { destroyImmediate(o); });
    }
}

void Engine::compact() {
    // Only the engine destroys its objects and components, and it notes when it does: a frame in
    // which nothing was destroyed walks nothing here.
    if (!garbage_) return;
    garbage_ = false;
    // These raw pointers must go before the objects that own the components are freed, or alive()
    // would be asked of released memory.
    std::erase_if(behaviours_, [](ScriptComponent* b) { return !b->alive(); });
    for (auto& o : objects_) {
        if (o->alive()) std::erase_if(o->components_, [](const auto& c) { return !c->alive(); });
    }
    std::erase_if(objects_, [](const auto& o) { return !o->alive(); });
}

// ---- application events ----

void Engine::setFocus(bool hasFocus) {
    // Goes through a copy, as handlers may add components. Components that are switched off or not
    // yet started are told too; being created on an active object is enough.
    const auto list = behaviours_;
    for (ScriptComponent* b : list) {
        if (b->alive() && b->created_ && b->gameObject()->activeInTree()) guard([&] { b->onFocusChanged(hasFocus); });
    }
}

void Engine::setPaused(bool paused) {
    const auto list = behaviours_;
    for (ScriptComponent* b : list) {
        if (b->alive() && b->created_ && b->gameObject()->activeInTree()) guard([&] { b->onPauseChanged(paused); });
    }
}

void Engine::shutdown() {
    if (shutDown_) return;
    const auto list = behaviours_;
    for (ScriptComponent* b : list) {
        if (b->alive() && b->created_ && b->gameObject()->activeInTree()) guard([&] { b->onQuit(); });
    }
    for (GameObject* root : rootObjects()) destroyObjectTree(*root);
    compact();
    try {
        // Saved after onQuit and onDestroy have run, so settings changed in those handlers are
        // stored. A failed save is only logged and does not stop the shutdown.
        settings_.save();
    } catch (const std::exception& e) {
        Log::warning(std::string("stored settings not saved: ") + e.what());
    }
    shutDown_ = true;
}

// ---- other threads ----

void Engine::post(std::function<void()> work) {
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(work));
    workQueued_.store(true, std::memory_order_release);
}

void Engine::sendMessage(std::string objectName, std::string method, std::string argument) {
    post([this, objectName = std::move(objectName), method = std::move(method), argument = std::move(argument)] {
        // The name is looked up when the posted work runs, not when the message is sent, so an
        // object made in between is found.
        GameObject* target = find(objectName);
        if (!target) {
            Log::warning("SendMessage: no object named '" + objectName + "' for " + method);
            return;
        }
        bool handled = false;
        for (ScriptComponent* b : target->getComponents<ScriptComponent>()) {
            // receiveMessage stands on the left of the `||`, so every script component gets the
            // message even after one has handled it.
            handled = b->receiveMessage(method, argument) || handled;
        }
        if (!handled) Log::warning("SendMessage " + method + " has no receiver on '" + objectName + "'");
    });
}

std::size_t Engine::addFrameHook(FrameStage stage, std::function<void()> hook) {
    // Ids only grow, so appending keeps hooks_ sorted by id. The binary search in removeFrameHook
    // and the cut-off in runFrameHooks depend on that order.
    const std::size_t id = nextId_++;
    hooks_.push_back(FrameHook{id, stage, std::move(hook)});
    return id;
}

void Engine::removeFrameHook(std::size_t id) {
    const auto it = std::lower_bound(hooks_.begin(), hooks_.end(), id,
                                     [](const FrameHook& hook, std::size_t key) { return hook.id < key; });
    if (it == hooks_.end() || it->id != id) return;
    if (runningHooks_ == 0) {
        hooks_.erase(it);
        return;
    }
    it->removed = true;
    hooksRemoved_ = true;
}

// Held hooks are not part of step; they run when runHeldHooks is called.
std::size_t Engine::addHeldHook(std::function<void()> hook) {
    const std::size_t id = nextId_++;
    heldHooks_.emplace(id, std::move(hook));
    return id;
}

void Engine::removeHeldHook(std::size_t id) { heldHooks_.erase(id); }

void Engine::runHeldHooks() {
    const auto hooks = heldHooks_;  // a hook may remove itself
    for (const auto& [id, hook] : hooks) {
        if (heldHooks_.contains(id)) guard(hook);
    }
}

// ---- errors and hooks ----

void Engine::reportError(const std::string& message, const std::string& traceback) {
    // Counts each report, including repeats that repeatedErrors_ keeps out of the log. The
    // unscaled clock is used so that the timing of repeats does not depend on timeScale_.
    ++errorCount_;
    if (repeatedErrors_.note(message, time_.unscaledTime_)) Log::write(LogLevel::Error, message, traceback);
}

void Engine::reportError(const std::exception& error, const std::string& context) {
    const auto* script = dynamic_cast<const ScriptError*>(&error);
    reportError(context + error.what(), script ? script->traceback() : std::string());
}

void Engine::logRepeatedErrors(bool all) {
    for (const std::string& line : all ? repeatedErrors_.flush() : repeatedErrors_.due(time_.unscaledTime_)) {
        Log::error(line);
    }
}

void Engine::componentAdded(Component& component) {
    auto* b = dynamic_cast<ScriptComponent*>(&component);
    if (!b) return;
    // Listed even on an inactive object. Its onCreate then waits until behaviourActivityChanged
    // first reports it active.
    behaviours_.push_back(b);
    if (!component.gameObject()->activeInTree()) return;
    // The creation handler runs inside addComponent, and an error in it reaches whoever added the
    // component; the component stays attached but gets no enable or start.
    b->created_ = true;
    b->onCreate();
    behaviourActivityChanged(*b, true);
}

void Engine::behaviourActivityChanged(ScriptComponent& b, bool nowActive) {
    if (nowActive) {
        if (!b.created_) {
            // Set before the call, so an activity change made inside onCreate does not run
            // onCreate again.
            b.created_ = true;
            guard([&] { b.onCreate(); });
        }
        if (!b.enabledAndActive()) return;  // onCreate may have switched it off
        guard([&] { b.onActivate(); });
        // start comes once in a component's life, while onActivate comes with each activation.
        // startQueued_ keeps a component toggled off and on before its start from being queued
        // twice.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.emplace_back(&b);
        }
    } else if (b.created_ && b.enabled()) {
        guard([&] { b.onDeactivate(); });
    }
}

} // namespace engine
