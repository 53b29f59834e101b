/*
 * Copies the model's properties onto a control's Qt widget, one property at a time. Each property
 * goes to the adapter of the control's kind, and plain QWidget calls handle visibility, enabled
 * state, tool tip and pointer. The widget's signals stay blocked for each call, so a change the
 * model makes never comes back through the input forwarding. MirrorAllProperties runs the same
 * path over a fixed list of properties.
 */
#include "desktop/control_mirror.h"

#include <QSignalBlocker>

#include "desktop/artwork.h"
#include "desktop/control_kinds.h"

namespace zemorix::desktop {
namespace {

using forms::Property;

// The adapter fills a copy of the widget's palette, which is set back only when it returns true; a
// kind that keeps its own colours leaves the widget's palette as it was.
void MirrorColors(const ControlKindAdapter& kind, const forms::Control& control, QWidget& widget) {
    QPalette palette = widget.palette();
    if (kind.ApplyColors(control, widget, palette)) {
        widget.setPalette(palette);
    }
}

// Only the link pointer is set; any other pointer unsets the widget's own cursor, so it shows its
// parent's.
void MirrorPointer(const forms::Control& control, QWidget& widget) {
    if (control.Pointer() == forms::MousePointer::Link) {
        widget.setCursor(LinkCursor());
    } else {
        widget.unsetCursor();
    }
}

}  // namespace

void MirrorProperty(forms::Control& control, QWidget& widget, Property property) {
    const QSignalBlocker blocker(&widget);
    const ControlKindAdapter& kind = AdapterOf(control);
    switch (property) {
        case Property::Text:
            kind.ShowText(control, widget);
            break;
        case Property::Caption:
            kind.ShowCaption(control, widget);
            break;
        // New rows can move the chosen row and the text shown with it, so the index and then the
        // text are shown again after the rows.
        case Property::Items:
            kind.ShowItems(control, widget);
            kind.ShowListIndex(control, widget);
            kind.ShowText(control, widget);
            break;
        // Another chosen row changes the text shown, so the text follows the index.
        case Property::ListIndex:
            kind.ShowListIndex(control, widget);
            kind.ShowText(control, widget);
            break;
        case Property::Value:
            kind.ShowValue(control, widget);
            break;
        case Property::Visible:
            // BeforeShown runs only when the control is to be drawn, and before setVisible, so
            // what was left out while hidden is in place when the widget appears.
            if (control.Drawn()) {
                kind.BeforeShown(control, widget);
            }
            widget.setVisible(control.Drawn());
            break;
        case Property::Enabled:
            widget.setEnabled(control.Enabled());
            break;
        case Property::Geometry:
            kind.Place(control, widget);
            break;
        case Property::ForeColor:
        // Both colours go through the one step that fills the whole palette, so a change to either
        // shows both.
        case Property::BackColor:
            MirrorColors(kind, control, widget);
            break;
        case Property::FontUnderline:
            kind.ShowFont(control, widget);
            break;
        case Property::ToolTipText:
            widget.setToolTip(QString::fromStdString(control.ToolTipText()));
            break;
        case Property::Html:
            kind.ShowHtml(control, widget);
            break;
        case Property::ScrollTop:
            kind.ShowScrollTop(control, widget);
            break;
        case Property::Marks:
            kind.ShowMarks(control, widget);
            break;
        case Property::MousePointer:
            MirrorPointer(control, widget);
            break;
        case Property::Stacking:
            break;  // the window's order, which the window view mirrors
    }
}

// BackColor is left out because the ForeColor step already shows it; ScrollTop, Marks and Stacking
// are not in the list. Visible comes after Geometry and the content, so the widget is placed and
// filled before it appears.
void MirrorAllProperties(forms::Control& control, QWidget& widget) {
    for (Property property :
         {Property::Geometry, Property::Text, Property::Caption, Property::Items,
          Property::ListIndex, Property::Value, Property::ForeColor, Property::FontUnderline,
          Property::ToolTipText, Property::Enabled, Property::Visible, Property::Html,
          Property::MousePointer}) {
        MirrorProperty(control, widget, property);
    }
}

}  // namespace zemorix::desktop
