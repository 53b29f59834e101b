/*
 * Converts the model's twip measures, window colours and font settings into Qt's pixels, colours
 * and fonts. Every rectangle and size goes through ToPixels. System colours are looked up in the
 * application's active palette each time one is converted.
 */
#include "desktop/control_style.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace zemorix::desktop {
namespace {

// Used when the control's font size is zero or negative.
constexpr double kDefaultFontPoints = 9;

// Maps the low byte of a system colour to a palette role; any index not listed falls back to
// Window. Index 5 maps to Base, the role Qt uses for the background of entries and lists.
QPalette::ColorRole SystemColorRole(unsigned index) {
    switch (index) {
        case 5:  // window
            return QPalette::Base;
        case 8:  // window text
            return QPalette::WindowText;
        case 13:  // highlight
            return QPalette::Highlight;
        case 14:  // highlight text
            return QPalette::HighlightedText;
        case 15:  // button face
            return QPalette::Button;
        case 18:  // button text
            return QPalette::ButtonText;
        case 17:  // grey text
            return QPalette::PlaceholderText;
        case 23:  // tool tip text
            return QPalette::ToolTipText;
        case 24:  // tool tip back
            return QPalette::ToolTipBase;
        default:
            return QPalette::Window;
    }
}

}  // namespace

// Rounds to the nearest, halves away from zero: at 15 twips to the pixel, 22 twips is 1.47 and
// becomes 1, while 23 is 1.53 and becomes 2.
int ToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / forms::kTwipsPerPixel));
}

// Each of the four values is rounded on its own. Left 8 and width 8 twips therefore give 1 + 1 = 2
// pixels for the right edge, where 16 twips alone would round to 1.
QRect PixelRect(const forms::Control& control) {
    return {ToPixels(control.Left()), ToPixels(control.Top()), ToPixels(control.Width()),
            ToPixels(control.Height())};
}

QSize MinimumClientPixelSize(const forms::Desktop& desktop) {
    return {ToPixels(desktop.MinTrackWidth - desktop.FrameWidth),
            ToPixels(desktop.MinTrackHeight - desktop.FrameHeight)};
}

// Other colours are taken by their red, green and blue parts as they stand.
QColor ToQColor(forms::Color color) {
    if (forms::IsSystemColor(color)) {
        return QGuiApplication::palette().color(QPalette::Active, SystemColorRole(color & 0xFFu));
    }
    return {forms::RedOf(color), forms::GreenOf(color), forms::BlueOf(color)};
}

QFont ControlFont(const forms::Control& control) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(control.FontSize() > 0 ? control.FontSize() : kDefaultFontPoints);
    font.setUnderline(control.FontUnderline());
    return font;
}

}  // namespace zemorix::desktop
