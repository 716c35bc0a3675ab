#pragma once
#include "platform/engine/Component.h"

namespace engine {

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool enabledAndActive() const;
    std::string typeName() const override { return "Behaviour"; }

protected:
    Behaviour() = default;
    // Called when the effective state (enabled and active in the hierarchy) changes.
    virtual void enabledStateChanged(bool nowActive) {}

private:
    bool enabled_ = true;
};

} // namespace engine
