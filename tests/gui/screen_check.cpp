#include "screen_check.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegion>
#include <algorithm>
#include <map>
#include <vector>

#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::desktop {
namespace {

using forms::Control;
using forms::ControlKind;

// The overlaps that the layout intends, each with its reason: the control is not checked while
// `applies` holds.
struct IntendedOverlap {
    const char* control;
    bool (*applies)(const forms::Window& window);
    const char* reason;
};

bool Always(const forms::Window&) {
    return true;
}
bool InAModule(const forms::Window& window) {
    const auto* module = dynamic_cast<const forms::TextBox*>(window.Find("Text12"));
    return window.Name() == "Form1" && module != nullptr && module->Text() != "0";
}

constexpr IntendedOverlap kIntendedOverlaps[] = {
    {"Text11", Always, "the search prompt is drawn as the entry's placeholder, not as a widget"},
    {"List2", InAModule, "a module's page lies over the result lists that it leaves shown"},
    {"List3", InAModule, "a module's page lies over the result lists that it leaves shown"},
    {"List5", InAModule, "a module's page lies over the result lists that it leaves shown"},
};

// The share of its area that a list, an entry, a page or a picture must show.
constexpr double kMostOfIt = 2.0 / 3.0;

bool Exempt(const Control& control) {
    for (const IntendedOverlap& overlap : kIntendedOverlaps) {
        if (control.Name() == overlap.control && overlap.applies(control.Owner())) {
            return true;
        }
    }
    return false;
}

bool ShownInModel(const Control& control) {
    for (const Control* c = &control; c != nullptr; c = c->Container()) {
        if (!c->Drawn()) {
            return false;
        }
    }
    return control.Owner().Visible();
}

qint64 AreaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& rect : region) {
        area += static_cast<qint64>(rect.width()) * rect.height();
    }
    return area;
}

QRect InView(const QWidget& widget, const QWidget& view, const QRect& rect) {
    return rect.translated(widget.mapTo(&view, QPoint(0, 0)));
}

struct Seen {
    QRegion region;  // what shows, in the view's coordinates
    QRect whole;     // the widget's box, in the view's coordinates
    QStringList cutBy;
    QStringList coveredBy;
};

class Screen {
  public:
    explicit Screen(const WindowView& view) : view_(view) {
        for (Control* control : view.Window().Controls()) {
            if (QWidget* widget = view.WidgetOf(*control)) {
                names_[widget] = QString::fromStdString(control->Name());
            }
        }
    }

    QString NameOf(const QWidget* widget) const {
        const auto found = names_.find(widget);
        if (found != names_.end()) {
            return found->second;
        }
        return widget->objectName().isEmpty()
                   ? QString::fromLatin1(widget->metaObject()->className())
                   : widget->objectName();
    }

    // Clipped by every widget that holds it, and covered by the shown widgets above it and above
    // each of those that hold it.
    Seen SeenOf(const QWidget& widget) const {
        Seen seen;
        seen.whole = InView(widget, view_, widget.rect());
        seen.region = QRegion(seen.whole);
        for (const QWidget* node = &widget; node != &view_; node = node->parentWidget()) {
            const QWidget* parent = node->parentWidget();
            const QRegion clip(InView(*parent, view_, parent->rect()));
            if (!(seen.region - clip).isEmpty()) {
                seen.cutBy << (parent == &view_ ? QStringLiteral("the window's edge")
                                                : NameOf(parent));
            }
            seen.region &= clip;
            const QObjectList& siblings = parent->children();
            for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(node)) + 1;
                 i < siblings.size(); ++i) {
                const auto* above = qobject_cast<const QWidget*>(siblings[i]);
                if (above == nullptr || above->isWindow() || !above->isVisibleTo(&view_)) {
                    continue;
                }
                const QRegion cover = QRegion(InView(*above, view_, above->rect())) & clip;
                if (!(seen.region & cover).isEmpty()) {
                    seen.coveredBy << NameOf(above);
                    seen.region -= cover;
                }
            }
        }
        return seen;
    }

  private:
    const WindowView& view_;
    std::map<const QWidget*, QString> names_;
};

// The box of the caption that a label, option button or check box must show whole; an empty
// box for other kinds or an empty caption.
QRect CaptionBox(const Control& control, const QWidget& widget) {
    const QString caption = QString::fromStdString(control.Caption());
    if (caption.isEmpty()) {
        return {};
    }
    if (qobject_cast<const QLabel*>(&widget) != nullptr) {
        // The ink of the caption, drawn from the top left on its first line.
        const QFontMetrics metrics = widget.fontMetrics();
        const QRect ink = metrics.tightBoundingRect(caption).translated(0, metrics.ascent());
        return {0, ink.top(), std::max(ink.right() + 1, metrics.horizontalAdvance(caption)),
                ink.height()};
    }
    if (qobject_cast<const QAbstractButton*>(&widget) != nullptr) {
        return {0, 0, widget.sizeHint().width(), widget.height()};
    }
    return {};
}

QString Why(const Seen& seen) {
    QStringList parts;
    if (!seen.coveredBy.isEmpty()) {
        parts << "covered by " + seen.coveredBy.join(", ");
    }
    if (!seen.cutBy.isEmpty()) {
        parts << "cut by " + seen.cutBy.join(", ");
    }
    return parts.isEmpty() ? QStringLiteral("too small") : parts.join("; ");
}

}  // namespace

QStringList UnseenControls(const WindowView& view) {
    QStringList unseen;
    const Screen screen(view);
    const forms::Window& window = view.Window();
    // While the main window's drop-down list shows, it lies over what it covers: that is exempt.
    // The secondary windows' lists named List1 are lists like any other.
    const bool mainWindow = window.Name() == "Form1";
    QRect dropDown;
    if (const Control* list = window.Find("List1");
        mainWindow && list != nullptr && ShownInModel(*list)) {
        if (const QWidget* widget = view.WidgetOf(*list)) {
            dropDown = InView(*widget, view, widget->rect());
        }
    }
    for (const Control* control : window.Controls()) {
        if (!ShownInModel(*control) || Exempt(*control)) {
            continue;
        }
        const QString name = QString::fromStdString(control->Name());
        const QWidget* widget = view.WidgetOf(*control);
        if (widget == nullptr || !widget->isVisibleTo(&view)) {
            unseen << name + ": shown in the model, hidden on screen";
            continue;
        }
        const Seen seen = screen.SeenOf(*widget);
        const bool isDropDown = control->Name() == "List1" && mainWindow;
        const QRect caption = CaptionBox(*control, *widget);
        if (!isDropDown && dropDown.isValid() && dropDown.intersects(seen.whole)) {
            // Under the drop-down all is exempt, but no piece of a caption may peek out beside
            // it: stray strokes read as characters.
            const QRegion ink = QRegion(InView(*widget, view, caption)) & seen.region;
            if (caption.isValid() && !ink.isEmpty() &&
                AreaOf(ink) < AreaOf(QRegion(InView(*widget, view, caption)))) {
                unseen << QStringLiteral("%1: a piece of its caption \"%2\" shows beside List1")
                              .arg(name, QString::fromStdString(control->Caption()));
            }
            continue;
        }
        if (isDropDown) {
            if (AreaOf(seen.region) < AreaOf(QRegion(seen.whole))) {
                unseen << name + ": not seen whole, " + Why(seen);
            }
            continue;
        }
        if (caption.isValid()) {
            const QString text = QString::fromStdString(control->Caption());
            const bool blocked = !seen.coveredBy.isEmpty() || !seen.cutBy.isEmpty();
            if (caption.width() > widget->width()) {
                unseen << QStringLiteral("%1: caption \"%2\" needs %3 px, has %4 px%5")
                              .arg(name, text)
                              .arg(caption.width())
                              .arg(widget->width())
                              .arg(blocked ? ", " + Why(seen) : QString());
            } else if (!(QRegion(InView(*widget, view, caption)) - seen.region).isEmpty()) {
                unseen << QStringLiteral("%1: caption \"%2\" not seen whole, %3")
                              .arg(name, text, Why(seen));
            }
            continue;
        }
        const qint64 whole = AreaOf(QRegion(seen.whole));
        if (whole > 0 && static_cast<double>(AreaOf(seen.region)) < kMostOfIt * whole) {
            unseen << QStringLiteral("%1: %2 per cent seen, %3")
                          .arg(name)
                          .arg(100 * AreaOf(seen.region) / whole)
                          .arg(Why(seen));
        }
    }
    // The view's own widgets over the controls (the banner's menu button) are seen whole.
    for (const QPointer<QWidget>& widget : view.OnTop()) {
        if (widget == nullptr) {
            continue;
        }
        const QString name = screen.NameOf(widget);
        if (!widget->isVisibleTo(&view)) {
            unseen << name + ": hidden on screen";
            continue;
        }
        const Seen seen = screen.SeenOf(*widget);
        if (AreaOf(seen.region) < AreaOf(QRegion(seen.whole))) {
            unseen << name + ": not seen whole, " + Why(seen);
        }
    }
    return unseen;
}

}  // namespace zemorix::desktop
