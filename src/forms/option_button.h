#pragma once

#include "forms/control.h"

namespace zemorix::forms {

// An option button. Becoming selected (by code or by the user) deselects the others of its
// group and raises Click; a user's click on the selected button raises Click again.
class OptionButton : public Control {
  public:
    OptionButton(Window& owner, std::string name, int group, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::OptionButton, container), group_(group) {}

    bool Value() const { return value_; }
    void SetValue(bool value);
    void UserClick() override;

  private:
    int group_;
    bool value_ = false;
};

}  // namespace zemorix::forms
