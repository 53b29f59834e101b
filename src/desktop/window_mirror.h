#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop/chosen_length.h"
#include "desktop/desktop_preferences.h"
#include "forms/window.h"

namespace zemorix::desktop {

// The top left at which a window of outer size `outer` comes nearest to `at` while it stays in
// the screen's free area `free`; a window larger than the area keeps its top left in it.
QPoint KeptInside(const QRect& free, QSize outer, QPoint at);

// How a window stands on the desktop: the main window, resizable down to the minimum
// tracking size; or a dialog, shown modally at the size the model gives it.
enum class WindowRole { Main, Dialog };

// Mirrors a window of the model on its top-level widget (caption, geometry, state, focus) and
// reads the geometry the user gives the widget back into the model's twips. The window is
// placed where the model puts it as far as the screen's free area allows (a window taller than
// that area stands at its top, its title bar in reach); the model keeps the position it chose.
class WindowMirror {
  public:
    using WidgetLookup = std::function<QWidget*(const forms::Control&)>;

    WindowMirror(forms::Window& window, QWidget& top, WindowRole role, WidgetLookup widgetOf);

    // Shows the caption, the geometry and the state as the model has them now. Only what the
    // model changed since the last time is applied, so a window the user has moved is not put
    // back.
    void Mirror();
    // Gives the input focus to the widget of the model's focused control.
    void MirrorFocus();

    struct OuterSize {
        int width;
        int height;
    };
    // The outer size in twips that the user's client size `client` gives the window, or
    // nothing when it is the size the model has.
    std::optional<OuterSize> UserSize(QSize client) const;
    // The position in twips that the user's move to `pixels` gives the window, or nothing when
    // it is the position the model has.
    std::optional<QPoint> UserPosition(QPoint pixels);
    // The state the window system shows now, or nothing when it is the model's.
    std::optional<forms::WindowState> UserState();

    // Keeps the window's frame in the screen's free area as the window system reports the
    // frame now: the whole of it while the window system places the window once it has framed
    // it (it was placed and sized before its frame was known), afterwards its top edge, so that
    // the title bar stays in reach. True when it moved the window.
    bool KeepFrameInside();

    // The user gave the (not maximised) window this client size or this position by hand.
    void NoteUserSize(QSize client) { userSize_ = client; }
    void NoteUserPosition(QPoint pixels) { userPosition_ = pixels; }
    // The size and place the user gave the window, as far as the model has not chosen its own
    // since, and whether it is maximised.
    WindowPlace UserPlace() const;

    // While the model takes a size or position from the user, that is not a choice of its own.
    class UserChange {
      public:
        explicit UserChange(WindowMirror& mirror) : flag_(mirror.userChange_) { flag_ = true; }
        ~UserChange() { flag_ = false; }
        UserChange(const UserChange&) = delete;
        UserChange& operator=(const UserChange&) = delete;

      private:
        bool& flag_;
    };

  private:
    void MirrorSize();
    void MirrorPosition();
    void MirrorState();
    QSize ClientPixels() const;
    // The largest client size whose window stays inside the screen's free area.
    QSize ClientRoom() const;
    // `pixels`, moved as little as needed to keep the window in the screen's free area.
    QPoint Placed(QPoint pixels) const;

    forms::Window& window_;
    QWidget& top_;
    WindowRole role_;
    WidgetLookup widgetOf_;
    bool userChange_ = false;
    // The twips the model chose and the pixels that show them.
    ChosenLength width_;
    ChosenLength height_;
    ChosenLength left_;
    ChosenLength topEdge_;
    // Window geometry and state as last mirrored.
    int mirroredLeft_ = -1;
    int mirroredTop_ = -1;
    int mirroredWidth_ = -1;
    int mirroredHeight_ = -1;
    forms::WindowState mirroredState_ = forms::WindowState::Normal;
    // Where the model's position shows, once placed in the free area.
    std::optional<QPoint> shownPosition_;
    std::optional<QSize> userSize_;
    std::optional<QPoint> userPosition_;
    QElapsedTimer framed_;  // since the window was first framed
};

}  // namespace zemorix::desktop
