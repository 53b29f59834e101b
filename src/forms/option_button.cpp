/*
 * Keeps one option button's value; on selection it clears every other button of the same group in
 * the owning window, then raises Click.
 */
#include "forms/option_button.h"

#include "forms/window.h"

namespace zemorix::forms {

void OptionButton::SetValue(bool value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    Notify(Property::Value);
    if (value) {
        for (Control* control : Owner().Controls()) {
            auto* other = dynamic_cast<OptionButton*>(control);
            if (other != nullptr && other != this && other->group_ == group_) {
                // The recursion stops at once, since setting false raises nothing.
                other->SetValue(false);
            }
        }
        Raise(Click);
    }
}

void OptionButton::UserClick() {
    if (value_) {
        Raise(Click);
    } else {
        SetValue(true);
    }
}

}  // namespace zemorix::forms
