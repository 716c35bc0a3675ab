#pragma once
#include <vector>

#include "platform/ui/UiComponent.h"

namespace ui {

class Toggle;

// Toggles of which at most one is on (exactly one, once one is, unless `allowNone`).
class RadioGroup : public UiComponent {
public:
    std::string typeName() const override { return "RadioGroup"; }

    bool allowNone() const { return allowNone_; }
    void setAllowNone(bool on) { allowNone_ = on; }
    std::vector<Toggle*> members() const;
    std::vector<Toggle*> onMembers() const;

private:
    friend class Toggle;
    void join(Toggle* toggle);
    void leave(Toggle* toggle);
    // `toggle` turned on: every other member goes off.
    void turnOthersOff(Toggle* toggle, bool notify);
    // Whether `toggle` may go off now.
    bool mayTurnOff(const Toggle* toggle) const;

    std::vector<engine::Ref<Toggle>> members_;
    bool allowNone_ = false;
};

} // namespace ui
