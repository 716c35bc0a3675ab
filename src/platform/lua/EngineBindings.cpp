/*
 * Publishes the engine's scene objects, application state and services to scripts by registering
 * C++ types, accessors and lambdas on a Binder. The lambdas that need the engine ask for the
 * current one when they are called and pass the arguments on. Two parts hold more logic: the
 * component searches, which walk an object and its children by type name, and the log forwarder,
 * which carries log entries to a script callback. The forwarder is created while the application
 * types are bound and is kept by the Lua runtime.
 */
#include "platform/lua/EngineBindings.h"

#include <mutex>
#include <thread>

#include "platform/bundle/TextFile.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Transform.h"
#include "platform/lua/AudioBindings.h"
#include "platform/lua/BundleBindings.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/lua/Lua.h"
#include "platform/lua/ScriptTask.h"
#include "platform/lua/UiBindings.h"
#include "platform/lua/WebBindings.h"

namespace lua {

namespace {

// Looked up at each call and not cached, so a bound lambda reaches the engine that is current when
// the script runs it, not the one present at binding time.
engine::Engine& eng() { return engine::Engine::current(); }

// The first component of `object` whose type name (or a base's bound name) is `type`.
engine::Component* componentNamed(const engine::GameObject& object, const std::string& type) {
    for (const auto& c : object.components()) {
        // The alive test keeps a component that is already gone from being handed to a script.
        // With two matches the earlier one in the list wins.
        if (c->alive() && c->typeName() == type) return c.get();
    }
    return nullptr;
}

// Searches depth first: the object itself, then each child's whole subtree before the next
// sibling. With children A and B, a match deep under A is returned before one directly on B. The
// result is nullptr when nothing matches.
engine::Component* componentInChildren(const engine::GameObject& object, const std::string& type, bool includeInactive) {
    // Tested at each level of the recursion, so an inactive child is skipped with everything below
    // it while its active siblings are still searched. An inactive starting object gives nullptr
    // even if it holds the component itself.
    if (!includeInactive && !object.activeInTree()) return nullptr;
    if (engine::Component* c = componentNamed(object, type)) return c;
    for (engine::Transform* child : object.transform()->children()) {
        if (engine::Component* c = componentInChildren(*child->gameObject(), type, includeInactive)) return c;
    }
    return nullptr;
}

// Forwards engine log entries to the script callback Application.logHandler. Entries
// written on other threads are handed to the main thread; an entry written while the callback
// runs is not forwarded again.
class LogForwarder : public std::enable_shared_from_this<LogForwarder> {
public:
    // The creating thread counts as the main thread from here on, so the forwarder has to be made
    // on the thread that runs the scripts.
    LogForwarder() : mainThread_(std::this_thread::get_id()) {}
    ~LogForwarder() { detach(); }

    const kinds::LogCallback& callback() const { return callback_; }
    // The first callback adds the log listener, a replacement reuses it and an empty callback
    // removes it. The forwarder must already be owned by a shared_ptr; otherwise weak_from_this
    // gives an empty pointer and no entry gets through.
    void setCallback(kinds::LogCallback callback) {
        callback_ = std::move(callback);
        if (callback_ && listener_ == 0) {
            std::weak_ptr<LogForwarder> self = weak_from_this();
            // The listener holds a weak pointer so that the log does not own the forwarder; a
            // strong one would keep the destructor, which removes the listener, from running.
            listener_ = engine::Log::addListener([self](engine::LogLevel level, const std::string& message) {
                if (auto forwarder = self.lock()) forwarder->entry(level, message);
            });
        } else if (!callback_) {
            detach();
        }
    }

private:
    // The entry types the callback gets.
    enum EntryType { ErrorEntry = 0, WarningEntry = 2, InformationEntry = 3 };
    // The script gets these numbers, not the engine's enumerators: a warning arrives as 2, and 1
    // is not produced.
    static int typeOf(engine::LogLevel level) {
        switch (level) {
        case engine::LogLevel::Error: return ErrorEntry;
        case engine::LogLevel::Warning: return WarningEntry;
        case engine::LogLevel::Info: return InformationEntry;
        }
        return InformationEntry;
    }
    void entry(engine::LogLevel level, const std::string& message) {
        if (std::this_thread::get_id() != mainThread_) {
            // With no current engine there is nowhere to post to, so an entry from another thread
            // is dropped.
            if (engine::Engine* e = engine::Engine::currentOrNull()) {
                std::weak_ptr<LogForwarder> self = weak_from_this();
                // The lambda copies the message, because the reference is good only during this
                // call, and holds the forwarder weakly because it may be gone when the post runs.
                // Once on the main thread, entry gets past the thread test.
                e->post([self, level, message] {
                    if (auto forwarder = self.lock()) forwarder->entry(level, message);
                });
            }
            return;
        }
        // Other threads have returned above, so the flag is touched by the main thread alone. The
        // callback may have been cleared between the posting of an entry and its delivery, hence
        // the second test.
        if (forwarding_ || !callback_) return;
        forwarding_ = true;
        try {
            callback_(message, std::string(), typeOf(level));
        } catch (const std::exception& e) {
            // Written while the flag is still set, so if this entry comes straight back through
            // the listener it is dropped; otherwise a callback that fails every time would set
            // itself off again without end.
            engine::Log::error(std::string("log callback failed: ") + e.what());
        }
        forwarding_ = false;
    }
    // Clearing the callback and the destructor both come here; once the id is 0 a further call
    // does nothing.
    void detach() {
        if (listener_ != 0) engine::Log::removeListener(listener_);
        listener_ = 0;
    }

    std::thread::id mainThread_;
    kinds::LogCallback callback_;
    std::size_t listener_ = 0;
    bool forwarding_ = false;
};

// ---- scene objects ----

void bindObjects(Binder& binder) {
    // Destroy takes the object alone or with a delay, and the number of arguments picks the form.
    // The name has no setter at this level; GameObject binds it again with one.
    ClassBinder<engine::Object>(binder, "Object")
        .property("name", &engine::Object::name)
        .function("ToString", &engine::Object::toString)
        .staticFunction("Destroy", [](engine::Object* o) { eng().destroy(o); },
                        [](engine::Object* o, double delay) { eng().destroy(o, delay); })
        .staticFunction("DestroyImmediate", [](engine::Object* o) { eng().destroyImmediate(o); })
        .staticFunction("KeepAcrossScenes", [](engine::Object* o) {
            // The cast gives nullptr for a null argument and for an object of another kind, such
            // as a component, so those calls do nothing.
            if (auto* go = dynamic_cast<engine::GameObject*>(o)) eng().keepAcrossScenes(go);
        });

    ClassBinder<engine::GameObject>(binder, "GameObject", base<engine::Object>())
        .staticFunction("New", [] { return eng().createObject("New Game Object"); },
                        [](const std::string& name) { return eng().createObject(name); })
        .staticFunction("Find", [](const std::string& name) { return eng().find(name); })
        .property("name", &engine::GameObject::name, &engine::GameObject::setName)
        .property("transform", &engine::GameObject::transform)
        .property("active", &engine::GameObject::active, &engine::GameObject::setActive)
        .property("activeInTree", &engine::GameObject::activeInTree)
        .property("layer", &engine::GameObject::layer, &engine::GameObject::setLayer)
        .function("GetComponent", [](engine::GameObject& g, const std::string& type) { return componentNamed(g, type); })
        .function("FindComponentInTree",
                  [](engine::GameObject& g, const std::string& type) { return componentInChildren(g, type, false); },
                  [](engine::GameObject& g, const std::string& type, bool inactive) { return componentInChildren(g, type, inactive); });

    ClassBinder<engine::Component>(binder, "Component", base<engine::Object>())
        .property("gameObject", &engine::Component::gameObject)
        .property("transform", &engine::Component::transform)
        .function("GetComponent",
                  [](engine::Component& c, const std::string& type) { return componentNamed(*c.gameObject(), type); });

    // MoveLast derives its index from the parent: among 4 children the last place is 3, and a
    // transform without a parent uses 0. Setting the parent property does the same as SetParent
    // without its last argument.
    ClassBinder<engine::Transform>(binder, "Transform", base<engine::Component>())
        .property("parent", &engine::Transform::parent, [](engine::Transform& t, engine::Transform* p) { t.setParent(p); })
        .property("root", [](engine::Transform& t) { return t.root(); })
        .property("childCount", &engine::Transform::childCount)
        .property("localPosition", &engine::Transform::localPosition, &engine::Transform::setLocalPosition)
        .property("localEulerAngles", &engine::Transform::localEulerAngles, &engine::Transform::setLocalEulerAngles)
        .property("localRotation", &engine::Transform::localRotation, &engine::Transform::setLocalRotation)
        .property("localScale", &engine::Transform::localScale, &engine::Transform::setLocalScale)
        .property("position", &engine::Transform::position, &engine::Transform::setPosition)
        .property("rotation", &engine::Transform::rotation)
        .property("worldScale", &engine::Transform::worldScale)
        .function("SetParent", [](engine::Transform& t, engine::Transform* p) { t.setParent(p); },
                  [](engine::Transform& t, engine::Transform* p, bool worldStays) { t.setParent(p, worldStays); })
        .function("GetChild", &engine::Transform::child)
        .function("Find", [](engine::Transform& t, const std::string& path) { return t.find(path); })
        .function("GetSiblingIndex", &engine::Transform::siblingIndex)
        .function("SetSiblingIndex", &engine::Transform::setSiblingIndex)
        .function("MoveFirst", [](engine::Transform& t) { t.setSiblingIndex(0); })
        .function("MoveLast", [](engine::Transform& t) { t.setSiblingIndex(t.parent() ? t.parent()->childCount() - 1 : 0); })
        .function("IsChildOf", &engine::Transform::isChildOf)
        .function("TransformPoint", &engine::Transform::transformPoint)
        .function("InverseTransformPoint", &engine::Transform::inverseTransformPoint);

    ClassBinder<engine::Behaviour>(binder, "Behaviour", base<engine::Component>())
        .property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::setEnabled)
        .property("enabledAndActive", &engine::Behaviour::enabledAndActive);

    ClassBinder<engine::ScriptComponent>(binder, "ScriptComponent", base<engine::Behaviour>())
        .function("StopAllTasks", &engine::ScriptComponent::stopAllTasks);
}

// ---- application and device ----

void bindApplication(Binder& binder) {
    auto forwarder = std::make_shared<LogForwarder>();
    // The runtime keeps a boxed shared_ptr, which both owns the forwarder after this function
    // returns and lets weak_from_this work. The logHandler lambdas capture the bare pointer, so
    // the box must last as long as scripts can reach them.
    LogForwarder* log = binder.runtime().keep(std::make_unique<std::shared_ptr<LogForwarder>>(forwarder))->get();

    ClassBinder<engine::Application>(binder, "Application")
        .staticProperty("persistentDir", [] { return eng().application().persistentDir(); })
        .staticProperty("streamingAssetsPath", [] { return eng().application().streamingAssetsPath(); })
        .staticProperty("appResourcesPath", [] { return eng().application().appResourcesPath(); })
        .staticProperty("platform", [] { return eng().application().platform(); })
        .staticProperty("isPlaying", [] { return eng().application().isPlaying(); })
        .staticProperty("targetFps", [] { return eng().application().targetFps(); },
                        [](int fps) { eng().application().setTargetFps(fps); })
        .staticProperty("logHandler", [log] { return log->callback(); },
                        [log](kinds::LogCallback callback) { log->setCallback(std::move(callback)); })
        .staticFunction("Quit", [] { eng().application().quit(); });

    ClassBinder<engine::Screen>(binder, "Screen")
        .staticProperty("sleepSetting", [] { return eng().screen().sleepSetting(); },
                        [](int value) { eng().screen().setSleepSetting(value); })
        .staticProperty("width", [] { return eng().screen().width(); })
        .staticProperty("height", [] { return eng().screen().height(); });

    // An empty tag type, since the binder needs a C++ type for each class and this one has only
    // constants.
    struct ScreenSleep {};
    ClassBinder<ScreenSleep>(binder, "ScreenSleep")
        .constant("Never", engine::Screen::Never)
        .constant("SystemDefault", engine::Screen::SystemDefault);

    // The clock readings have no setter. The frame count goes out as a double, which holds whole
    // numbers exactly up to 2^53.
    ClassBinder<engine::Time>(binder, "Time")
        .staticProperty("deltaTime", [] { return eng().time().deltaTime(); })
        .staticProperty("unscaledDeltaTime", [] { return eng().time().unscaledDeltaTime(); })
        .staticProperty("time", [] { return eng().time().time(); })
        .staticProperty("unscaledTime", [] { return eng().time().unscaledTime(); })
        .staticProperty("fixedTime", [] { return eng().time().fixedTime(); })
        .staticProperty("frameCount", [] { return static_cast<double>(eng().time().frameCount()); })
        .staticProperty("realTime", [] { return eng().time().realTime(); })
        .staticProperty("timeScale", [] { return eng().time().timeScale(); }, [](double s) { eng().time().setTimeScale(s); })
        .staticProperty("fixedDeltaTime", [] { return eng().time().fixedDeltaTime(); },
                        [](double s) { eng().time().setFixedDeltaTime(s); })
        .staticProperty("maxFrameTime", [] { return eng().time().maxFrameTime(); },
                        [](double s) { eng().time().setMaxFrameTime(s); });

    ClassBinder<engine::Settings>(binder, "StoredSettings")
        .staticFunction("GetInt", [](const std::string& key) { return eng().settings().getInt(key); },
                        [](const std::string& key, int fallback) { return eng().settings().getInt(key, fallback); })
        .staticFunction("SetInt", [](const std::string& key, int value) { eng().settings().setInt(key, value); })
        .staticFunction("HasKey", [](const std::string& key) { return eng().settings().hasKey(key); })
        .staticFunction("DeleteKey", [](const std::string& key) { eng().settings().deleteKey(key); })
        .staticFunction("DeleteAll", [] { eng().settings().deleteAll(); })
        .staticFunction("Save", [] { eng().settings().save(); });

    // A packed text resource is a TextFile of no bundle, as bundles' text assets are bound.
    ClassBinder<engine::Resources>(binder, "Resources")
        .staticFunction("Load", [](const NulFreeString& name) -> std::shared_ptr<bundle::TextFile> {
            std::optional<std::string> text = eng().resources().loadText(name);
            // The optional is tested, not the string: a missing resource gives nullptr, while one
            // that exists with empty text still gives a TextFile.
            if (!text) return nullptr;
            return std::make_shared<bundle::TextFile>(name, std::string(), std::move(*text));
        });
}

} // namespace

// In bindObjects a class is bound after the one it names as its base; keep to that order when
// adding types. Each call also creates and keeps another log forwarder.
void EngineBindings::Register(Binder& binder) {
    bindObjects(binder);
    BundleBindings::Register(binder);
    AudioBindings::Register(binder);
    UiBindings::Register(binder);
    bindApplication(binder);
    WebBindings::Register(binder);
    ScriptTask::Register(binder);
}

} // namespace lua
