#pragma once

#include <string>

#include "forms/list_box.h"

namespace zemorix::forms {

// A combo box whose text the user may edit as well as choose from its list. Choosing a row
// makes the text that row's; typing makes it any text and leaves no row chosen, raising
// Change when the text differs.
class ComboBox : public ListBox {
  public:
    ComboBox(Window& owner, std::string name, Control* container = nullptr)
        : ListBox(owner, std::move(name), ControlKind::ComboBox, container) {}

    std::string Text() const override;
    // The text as the user edits it.
    void SetText(std::string text);

    std::function<void()> Change;

  private:
    std::string edited_;
};

}  // namespace zemorix::forms
