/*
 * Stores an entry's text; only a different text notifies the view and raises Change.
 */
#include "forms/text_box.h"

namespace zemorix::forms {

void TextBox::SetText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    Notify(Property::Text);
    Raise(Change);
}

}  // namespace zemorix::forms
