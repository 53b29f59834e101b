/*
 * A new value is stored, reported, then raises Click; equal values do nothing.
 */
#include "forms/check_box.h"

namespace zemorix::forms {

void CheckBox::SetValue(int value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    Notify(Property::Value);
    Raise(Click);
}

}  // namespace zemorix::forms
