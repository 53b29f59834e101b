#pragma once

#include "forms/control.h"

namespace zemorix::forms {

// A text box. Setting a different text raises Change at once; the same text raises nothing.
class TextBox : public Control {
  public:
    TextBox(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::TextBox, container) {}

    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    std::function<void()> Change;

    // The text box that lies over this one as its prompt while it is empty, or nullptr. A view
    // may draw that box as this one's placeholder rather than as a second line over it, so that
    // what the user types is never hidden; Tab counts this box at the prompt's place.
    TextBox* Prompt = nullptr;

  private:
    std::string text_;
};

}  // namespace zemorix::forms
