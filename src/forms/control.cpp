/*
 * Implements the state every control shares. Each setter stores a new value and reports it through
 * Notify to the bound Observer, the view that mirrors the control. An unchanged value does
 * nothing, so views see only real changes. Construction registers the control with its owning
 * window, and restacking is reported only when the window says the order changed.
 */
#include "forms/control.h"

#include "forms/window.h"

namespace zemorix::forms {

Control::Control(Window& owner, std::string name, ControlKind kind, Control* container)
    : owner_(owner), name_(std::move(name)), kind_(kind), container_(container) {
    // Each control registers itself with its window as it is built, before any handler can be
    // bound.
    owner_.Register(*this);
}

void Control::Notify(Property property) {
    // Without a bound view a change is stored and nothing is reported.
    if (Observer) {
        Observer(*this, property);
    }
}

void Control::SetVisible(bool visible) {
    if (visible_ != visible) {
        visible_ = visible;
        Notify(Property::Visible);
    }
}

void Control::SetEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        Notify(Property::Enabled);
    }
}

void Control::Move(int left, int top, int width, int height) {
    // One Geometry report covers a change to any of the four, so SetLeft and its kin report once.
    if (left != left_ || top != top_ || width != width_ || height != height_) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        Notify(Property::Geometry);
    }
}

void Control::SetForeColor(Color color) {
    if (foreColor_ != color) {
        foreColor_ = color;
        Notify(Property::ForeColor);
    }
}

void Control::SetBackColor(Color color) {
    if (backColor_ != color) {
        backColor_ = color;
        Notify(Property::BackColor);
    }
}

void Control::SetFontUnderline(bool underline) {
    if (fontUnderline_ != underline) {
        fontUnderline_ = underline;
        Notify(Property::FontUnderline);
    }
}

void Control::SetToolTipText(std::string text) {
    if (toolTip_ != text) {
        toolTip_ = std::move(text);
        Notify(Property::ToolTipText);
    }
}

void Control::SetPointer(forms::MousePointer pointer) {
    if (pointer_ != pointer) {
        pointer_ = pointer;
        Notify(Property::MousePointer);
    }
}

void Control::SetCaption(std::string caption) {
    if (caption_ != caption) {
        caption_ = std::move(caption);
        Notify(Property::Caption);
    }
}

void Control::BringToFront() {
    // Restack tells whether the order changed; a control already at the front or back reports
    // nothing.
    if (owner_.Restack(*this, true)) {
        Notify(Property::Stacking);
    }
}

void Control::SendToBack() {
    if (owner_.Restack(*this, false)) {
        Notify(Property::Stacking);
    }
}

// Kinds with a value override this to change it, and their setter raises Click instead.
void Control::UserClick() {
    Raise(Click);
}

}  // namespace zemorix::forms
