#include "desktop/control_mirror.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "desktop/artwork.h"
#include "desktop/control_kinds.h"
#include "desktop/control_style.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "forms/check_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/option_button.h"
#include "forms/text_box.h"
#include "forms/web_view.h"

namespace zemorix::desktop {
namespace {

using forms::ControlKind;
using forms::Property;

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Set on a list widget whose rows were left out while its control was hidden.
constexpr const char* kRowsLeftOut = "zemorixRowsLeftOut";

void MirrorRows(QComboBox& list, const std::vector<std::string>& items) {
    const int have = list.count();
    const int want = static_cast<int>(items.size());
    // AddItem reports each row as it comes: append it rather than refill a long list.
    const bool oneAppended =
        want == have + 1 && (have == 0 || list.itemText(have - 1) == ToQString(items[have - 1]));
    if (oneAppended) {
        list.addItem(ToQString(items.back()));
        return;
    }
    QStringList rows;
    rows.reserve(want);
    for (const std::string& item : items) {
        rows.append(ToQString(item));
    }
    list.clear();
    list.addItems(rows);  // one insertion, not one per row
}

const std::vector<std::string>& ItemsOf(const forms::Control& control) {
    return control.Kind() == ControlKind::ListView
               ? static_cast<const forms::ListView&>(control).Items()
               : static_cast<const forms::ListBox&>(control).Items();
}

// A label's box in pixels, from the model's box and the font's metrics: the model's lengths
// fit one face's metrics only (the title labels are laid out narrower than their caption, and
// a CJK face with a taller line than the Song face's clips the caption at the bottom). The box
// grows to the right to the caption's width, and grows in height to the font's line: inside a
// container (a banner, a tab) about the middle of the model's box so that the caption stays on
// its line, and within the container; on the window downwards only, so that no part of it
// shows above a control that starts where it starts (the drop-down list over its row).
QRect LabelBox(const QRect& model, const QFontMetrics& metrics, const QString& caption,
               int containerHeight) {
    QRect box = model;
    // The ink may reach a pixel beyond the advance (the last glyph's overhang).
    const int ink = metrics.tightBoundingRect(caption).right() + 1;
    box.setWidth(std::max({box.width(), metrics.horizontalAdvance(caption), ink}));
    const int line = metrics.height();
    if (line > box.height()) {
        int top = model.top();
        if (containerHeight > 0) {
            top = model.top() - (line - model.height()) / 2;
            top = std::max(0, std::min(top, containerHeight - line));
        }
        box.setTop(top);
        box.setHeight(line);
    }
    return box;
}

void PlaceLabel(const forms::Control& control, QWidget& widget) {
    const QWidget* container = widget.parentWidget();
    const int containerHeight =
        container != nullptr && !container->isWindow() ? container->height() : 0;
    widget.setGeometry(LabelBox(PixelRect(control), widget.fontMetrics(),
                                ToQString(control.Caption()), containerHeight));
}

// An option button or check box as wide as its box and its caption need: the model's width
// fits one face's metrics only. It grows away from the nearer edge of what holds it, so that one
// laid out from the right edge (the related-terms switch) keeps its right edge.
void PlaceButton(const forms::Control& control, QWidget& widget) {
    QRect box = PixelRect(control);
    const int grow = widget.sizeHint().width() - box.width();
    const QWidget* parent = widget.parentWidget();
    if (grow > 0) {
        const bool fromRight = parent != nullptr && box.center().x() > parent->width() / 2;
        box.setWidth(box.width() + grow);
        if (fromRight) {
            box.translate(-grow, 0);
        }
    }
    widget.setGeometry(box);
}

void MirrorText(const forms::Control& control, QWidget& widget) {
    // Setting the same text would move the caret while the user types.
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        const QString text = ToQString(static_cast<const forms::TextBox&>(control).Text());
        if (edit->text() != text) {
            edit->setText(text);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget); combo && combo->isEditable()) {
        const QString text = ToQString(static_cast<const forms::ListBox&>(control).Text());
        if (combo->currentText() != text) {
            combo->setEditText(text);
        }
    }
}

void MirrorCaption(const forms::Control& control, QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget);
        label != nullptr && control.Kind() == ControlKind::Label) {
        label->setText(ToQString(control.Caption()));
        PlaceLabel(control, widget);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(ToQString(control.Caption()));
        PlaceButton(control, widget);
    }
}

void MirrorItems(const forms::Control& control, QWidget& widget) {
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        MirrorRows(*combo, ItemsOf(control));
    } else if (auto* list = qobject_cast<RowList*>(&widget)) {
        if (!control.Drawn()) {
            // A hidden list (a result tab not chosen, the drugs' ids beside their names) is not
            // seen: its rows are built when it is shown, not on every refill. Dropped, not stale.
            if (list->count() > 0) {
                list->clear();
            }
            list->setProperty(kRowsLeftOut, true);
            return;
        }
        list->setProperty(kRowsLeftOut, false);
        list->SetRows(ItemsOf(control));
        // Laid out now rather than on the view's next timer, so that the rows come with the
        // repaint that shows the rest of the action, not in a window frame of their own.
        list->doItemsLayout();
    }
}

void MirrorListIndex(const forms::Control& control, QWidget& widget) {
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        const int index = static_cast<const forms::ListBox&>(control).ListIndex();
        if (index == -1 && combo->isEditable()) {
            // No row chosen for a typed text: the text stays as typed, the caret where it was.
            const int caret = combo->lineEdit()->cursorPosition();
            const QString typed = combo->currentText();
            combo->setCurrentIndex(-1);
            combo->setEditText(typed);
            combo->lineEdit()->setCursorPosition(caret);
            return;
        }
        combo->setCurrentIndex(index);
        return;
    }
    auto* list = qobject_cast<RowList*>(&widget);
    if (list == nullptr) {
        return;
    }
    const int index = control.Kind() == ControlKind::ListView
                          ? static_cast<const forms::ListView&>(control).SelectedIndex()
                          : static_cast<const forms::ListBox&>(control).ListIndex();
    if (index < 0 || index >= list->count()) {
        list->ClearCurrentRow();
        return;
    }
    list->setCurrentRow(index);
    list->ScrollToRow(index);
}

void MirrorValue(const forms::Control& control, QWidget& widget) {
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (button == nullptr) {
        return;
    }
    if (control.Kind() == ControlKind::OptionButton) {
        button->setChecked(static_cast<const forms::OptionButton&>(control).Value());
    } else if (control.Kind() == ControlKind::CheckBox) {
        button->setChecked(static_cast<const forms::CheckBox&>(control).Value() != 0);
    }
}

void MirrorGeometry(const forms::Control& control, QWidget& widget) {
    if (control.Kind() == ControlKind::Label) {
        PlaceLabel(control, widget);
    } else if (control.Kind() == ControlKind::OptionButton ||
               control.Kind() == ControlKind::CheckBox) {
        PlaceButton(control, widget);
    } else {
        widget.setGeometry(PixelRect(control));
    }
}

void MirrorColors(const forms::Control& control, QWidget& widget) {
    QPalette palette = widget.palette();
    if (AdapterOf(control).ApplyColors(control, widget, palette)) {
        widget.setPalette(palette);
    }
}

void MirrorFont(const forms::Control& control, QWidget& widget) {
    if (control.Kind() == ControlKind::WebView) {
        return;  // the page's own fonts apply
    }
    widget.setFont(ControlFont(control));
    if (control.Kind() == ControlKind::Label) {
        PlaceLabel(control, widget);  // an underline may change the caption's width
    }
}

void MirrorHtml(const forms::Control& control, QWidget& widget) {
    auto* page = qobject_cast<WebPageView*>(&widget);
    if (page == nullptr) {
        return;
    }
    const auto& view = static_cast<const forms::WebView&>(control);
    // The first report after the blank navigation is that navigation; every later one is a
    // page written in full. A view made after pages were written shows the last of them.
    if (!page->BlankStarted()) {
        if (!view.BlankRequested()) {
            return;
        }
        page->StartBlank();
        if (view.Html().empty()) {
            return;
        }
    }
    page->WritePage(view.Html());
}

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
    switch (property) {
        case Property::Text:
            MirrorText(control, widget);
            break;
        case Property::Caption:
            MirrorCaption(control, widget);
            break;
        case Property::Items:
            MirrorItems(control, widget);
            MirrorListIndex(control, widget);
            MirrorText(control, widget);
            break;
        case Property::ListIndex:
            MirrorListIndex(control, widget);
            MirrorText(control, widget);
            break;
        case Property::Value:
            MirrorValue(control, widget);
            break;
        case Property::Visible:
            if (control.Drawn() && widget.property(kRowsLeftOut).toBool()) {
                MirrorItems(control, widget);
                MirrorListIndex(control, widget);
            }
            widget.setVisible(control.Drawn());
            break;
        case Property::Enabled:
            widget.setEnabled(control.Enabled());
            break;
        case Property::Geometry:
            MirrorGeometry(control, widget);
            break;
        case Property::ForeColor:
        case Property::BackColor:
            MirrorColors(control, widget);
            break;
        case Property::FontUnderline:
            MirrorFont(control, widget);
            break;
        case Property::ToolTipText:
            widget.setToolTip(ToQString(control.ToolTipText()));
            break;
        case Property::Html:
            MirrorHtml(control, widget);
            break;
        case Property::ScrollTop:
            if (auto* page = qobject_cast<WebPageView*>(&widget)) {
                page->ScrollTo(static_cast<const forms::WebView&>(control).ScrollTop());
            }
            break;
        case Property::Marks:
            if (auto* page = qobject_cast<WebPageView*>(&widget)) {
                page->Mark(static_cast<const forms::WebView&>(control).Marks());
            }
            break;
        case Property::MousePointer:
            MirrorPointer(control, widget);
            break;
        case Property::Stacking:
            break;  // the window's order, which the window view mirrors
    }
}

bool RowsLeftOut(const QWidget& widget) {
    return widget.property(kRowsLeftOut).toBool();
}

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
