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

// The first component of `object` whose type name (or a base's bound name) is `type`.
engine::Component* componentNamed(const engine::GameObject& object, const std::string& type) {
    for (const auto& c : object.components()) {
        if (c->alive() && c->typeName() == type) return c.get();
    }
    return nullptr;
}

engine::Component* componentInChildren(const engine::GameObject& object, const std::string& type, bool includeInactive) {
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
    explicit LogForwarder(engine::Engine& engine) : engine_(engine), mainThread_(std::this_thread::get_id()) {}
    ~LogForwarder() { detach(); }

    const kinds::LogCallback& callback() const { return callback_; }
    void setCallback(kinds::LogCallback callback) {
        callback_ = std::move(callback);
        if (callback_ && listener_ == 0) {
            std::weak_ptr<LogForwarder> self = weak_from_this();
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
            std::weak_ptr<LogForwarder> self = weak_from_this();
            engine_.post([self, level, message] {
                if (auto forwarder = self.lock()) forwarder->entry(level, message);
            });
            return;
        }
        if (forwarding_ || !callback_) return;
        forwarding_ = true;
        try {
            callback_(message, std::string(), typeOf(level));
        } catch (const std::exception& e) {
            engine::Log::error(std::string("log callback failed: ") + e.what());
        }
        forwarding_ = false;
    }
    void detach() {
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

// ---- scene objects ----

void bindObjects(Binder& binder) {
    ClassBinder<engine::Object>(binder, "Object")
        .property("name", &engine::Object::name)
        .function("ToString", &engine::Object::toString)
        .staticFunction("Destroy", [](engine::Engine& e, engine::Object* o) { e.destroy(o); },
                        [](engine::Engine& e, engine::Object* o, double delay) { e.destroy(o, delay); })
        .staticFunction("DestroyImmediate", [](engine::Engine& e, engine::Object* o) { e.destroyImmediate(o); })
        .staticFunction("KeepAcrossScenes", [](engine::Engine& e, engine::Object* o) {
            if (auto* go = dynamic_cast<engine::GameObject*>(o)) e.keepAcrossScenes(go);
        });

    ClassBinder<engine::GameObject>(binder, "GameObject", base<engine::Object>())
        .staticFunction("New", [](engine::Engine& e) { return e.createObject("New Game Object"); },
                        [](engine::Engine& e, const std::string& name) { return e.createObject(name); })
        .staticFunction("Find", [](engine::Engine& e, const std::string& name) { return e.find(name); })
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
    auto forwarder = std::make_shared<LogForwarder>(binder.runtime().engine());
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

    ClassBinder<engine::Time>(binder, "Time")
        .staticProperty("deltaTime", [](engine::Engine& e) { return e.time().deltaTime(); })
        .staticProperty("unscaledDeltaTime", [](engine::Engine& e) { return e.time().unscaledDeltaTime(); })
        .staticProperty("time", [](engine::Engine& e) { return e.time().time(); })
        .staticProperty("unscaledTime", [](engine::Engine& e) { return e.time().unscaledTime(); })
        .staticProperty("fixedTime", [](engine::Engine& e) { return e.time().fixedTime(); })
        .staticProperty("frameCount", [](engine::Engine& e) { return static_cast<double>(e.time().frameCount()); })
        .staticProperty("realTime", [](engine::Engine& e) { return e.time().realTime(); })
        .staticProperty("timeScale", [](engine::Engine& e) { return e.time().timeScale(); }, [](engine::Engine& e, double s) { e.time().setTimeScale(s); })
        .staticProperty("fixedDeltaTime", [](engine::Engine& e) { return e.time().fixedDeltaTime(); },
                        [](engine::Engine& e, double s) { e.time().setFixedDeltaTime(s); })
        .staticProperty("maxFrameTime", [](engine::Engine& e) { return e.time().maxFrameTime(); },
                        [](engine::Engine& e, double s) { e.time().setMaxFrameTime(s); });

    ClassBinder<engine::Settings>(binder, "StoredSettings")
        .staticFunction("GetInt", [](engine::Engine& e, const std::string& key) { return e.settings().getInt(key); },
                        [](engine::Engine& e, const std::string& key, int fallback) { return e.settings().getInt(key, fallback); })
        .staticFunction("SetInt", [](engine::Engine& e, const std::string& key, int value) { e.settings().setInt(key, value); })
        .staticFunction("HasKey", [](engine::Engine& e, const std::string& key) { return e.settings().hasKey(key); })
        .staticFunction("DeleteKey", [](engine::Engine& e, const std::string& key) { e.settings().deleteKey(key); })
        .staticFunction("DeleteAll", [](engine::Engine& e) { e.settings().deleteAll(); })
        .staticFunction("Save", [](engine::Engine& e) { e.settings().save(); });

    // A packed text resource is a TextFile of no bundle, as bundles' text assets are bound.
    ClassBinder<engine::Resources>(binder, "Resources")
        .staticFunction("Load", [](engine::Engine& e, const NulFreeString& name) -> std::shared_ptr<bundle::TextFile> {
            std::optional<std::string> text = e.resources().loadText(name);
            if (!text) return nullptr;
            return std::make_shared<bundle::TextFile>(name, std::string(), std::move(*text));
        });
}

} // namespace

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
