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

  private:
    std::string text_;
};

}  // namespace zemorix::forms
