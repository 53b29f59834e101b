#pragma once

#include "forms/control.h"

namespace zemorix::forms {

// A label: a caption and the shared properties.
class Label : public Control {
  public:
    Label(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::Label, container) {}
};

// A picture box: a container with a back colour.
class PictureBox : public Control {
  public:
    PictureBox(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::PictureBox, container) {}
};

// An image control showing a picture resource named by Picture.
class Image : public Control {
  public:
    Image(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::Image, container) {}

    std::string Picture;
};

}  // namespace zemorix::forms
