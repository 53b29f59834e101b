/*
 * Combines a list's chosen row with free text typed over it.
 */
#include "forms/combo_box.h"

namespace zemorix::forms {

std::string ComboBox::Text() const {
    return ListIndex() >= 0 ? List(ListIndex()) : edited_;
}

void ComboBox::SetText(std::string text) {
    // Text matching the current Text(), even a chosen row's, changes nothing and keeps that row
    // chosen.
    if (text == Text()) {
        return;
    }
    edited_ = std::move(text);
    // Text() reads the edited text only while ListIndex() is below 0, hence the deselection before
    // reporting.
    Deselect();
    Notify(Property::Text);
    Raise(Change);
}

}  // namespace zemorix::forms
