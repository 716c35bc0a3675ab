#pragma once
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Task.h"

namespace engine {

// The script-component base: life-cycle handlers and per-frame tasks.
//
// Order: onCreate() when the component is added to an active object (else at first activation), then
// onActivate(); start() before its first frame; update(), afterUpdate() and fixedStep() while it is
// active and enabled; onDeactivate() and onDestroy() when it goes. Tasks end with the component.
class ScriptComponent : public Behaviour {
public:
    ~ScriptComponent() override;
    std::string typeName() const override { return "ScriptComponent"; }

    // Runs the task at once up to its first wait; it is resumed by the engine from then on.
    TaskRef startTask(Task task);
    void stopTask(const TaskRef& task);
    void stopAllTasks();

    // A message delivered by name (from the native layer); return false when the method is unknown.
    virtual bool receiveMessage(const std::string& method, const std::string& argument) { return false; }

    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void start() {}
    virtual void update() {}
    virtual void afterUpdate() {}
    virtual void fixedStep() {}
    virtual void onDeactivate() {}
    virtual void onDestroy() {}
    virtual void onFocusChanged(bool hasFocus) {}
    virtual void onPauseChanged(bool paused) {}
    virtual void onQuit() {}

    bool created() const { return created_; }
    bool started() const { return started_; }

protected:
    ScriptComponent() = default;
    void enabledStateChanged(bool nowActive) override;

private:
    friend class Engine;
    friend class GameObject;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

} // namespace engine
