#pragma once
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Task.h"

namespace engine {

// The script-component base: life-cycle handlers and per-frame tasks.
//
// Order: awake() when the component is added to an active object (else at first activation), then
// onEnable(); start() before its first frame; update(), lateUpdate() and fixedUpdate() while it is
// active and enabled; onDisable() and onDestroy() when it goes. Tasks end with the component.
class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;
    std::string typeName() const override { return "MonoBehaviour"; }

    // Runs the task at once up to its first wait; it is resumed by the engine from then on.
    TaskRef startTask(Task task);
    void stopTask(const TaskRef& task);
    void stopAllTasks();

    // A message delivered by name (from the native layer); return false when the method is unknown.
    virtual bool receiveMessage(const std::string& method, const std::string& argument) { return false; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool hasFocus) {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationQuit() {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    MonoBehaviour() = default;
    void enabledStateChanged(bool nowActive) override;

private:
    friend class Engine;
    friend class GameObject;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

} // namespace engine
