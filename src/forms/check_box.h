#pragma once

#include "forms/control.h"

namespace zemorix::forms {

// A check box: Value 0 or 1; a change of value raises Click; a user's click toggles it.
class CheckBox : public Control {
  public:
    CheckBox(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::CheckBox, container) {}

    int Value() const { return value_; }
    void SetValue(int value);
    void UserClick() override { SetValue(value_ == 0 ? 1 : 0); }

  private:
    int value_ = 0;
};

}  // namespace zemorix::forms
