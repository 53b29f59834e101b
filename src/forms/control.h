#pragma once

#include <functional>
#include <string>

#include "forms/color.h"

namespace zemorix::forms {

class Window;

enum class ControlKind {
    TextBox,
    ListBox,
    ComboBox,
    Label,
    PictureBox,
    Image,
    OptionButton,
    CheckBox,
    ListView,
    WebView,
};

// The properties a view mirrors; a control reports each change it makes.
enum class Property {
    Text,
    Caption,
    Items,
    ListIndex,
    Visible,
    Enabled,
    Geometry,
    ForeColor,
    BackColor,
    FontUnderline,
    ToolTipText,
    Value,
    Html,
    ScrollTop,
    Marks,
    MousePointer,
    Stacking,
};

// The pointer shown over a control: the system's, or the program's own link pointer (over
// the navigation links and the picture buttons).
enum class MousePointer { Default, Link };

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// Raises an event: its handler runs if one is bound, and nothing happens otherwise. The
// controls raise their own events so; a handler that runs another control's handler (a click
// "by code") does the same.
inline void Raise(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

// A window control: the properties every kind shares, in twips and window colours, and the
// events every kind can raise. Handlers run at once, inside the code that caused them.
class Control {
  public:
    Control(Window& owner, std::string name, ControlKind kind, Control* container);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    ControlKind Kind() const { return kind_; }
    Window& Owner() const { return owner_; }
    Control* Container() const { return container_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Whether the control is drawn where it stands and covers what lies under it: while it is
    // Visible, unless a kind leaves itself out while it has nothing to show (an empty or closed
    // drop-down). The views draw this and the user reaches only what is drawn; Visible stays as
    // the handlers set it.
    virtual bool Drawn() const { return visible_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { Move(left, top_, width_, height_); }
    void SetTop(int top) { Move(left_, top, width_, height_); }
    void SetWidth(int width) { Move(left_, top_, width, height_); }
    void SetHeight(int height) { Move(left_, top_, width_, height); }
    void Move(int left, int top, int width, int height);

    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color color);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color color);
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool underline);
    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(std::string text);
    forms::MousePointer Pointer() const { return pointer_; }
    void SetPointer(forms::MousePointer pointer);

    // Design-time font size in points (0: the window's default).
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points) { fontSize_ = points; }

    // Puts the control over every other control of its container, or under them; either is
    // reported as a Stacking change.
    void BringToFront();
    void SendToBack();

    // Caption of labels, option buttons and check boxes.
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // User actions and window-system events, as the view or the driver delivers them.
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int& keyCode)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(MouseButton)> MouseDown;
    std::function<void()> MouseMove;

    // A user's click: kinds with a value (option button, check box) change it first.
    virtual void UserClick();

    // The view that mirrors this control.
    std::function<void(Control&, Property)> Observer;

  protected:
    void Notify(Property property);

  private:
    Window& owner_;
    std::string name_;
    ControlKind kind_;
    Control* container_;
    bool visible_ = true;
    bool enabled_ = true;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    Color foreColor_ = kSysWindowText;
    Color backColor_ = kSysWindow;
    bool fontUnderline_ = false;
    std::string toolTip_;
    forms::MousePointer pointer_ = forms::MousePointer::Default;
    double fontSize_ = 0;
    std::string caption_;
};

}  // namespace zemorix::forms
