#include "desktop/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "desktop/artwork.h"
#include "desktop/web_page_view.h"
#include "forms/combo_box.h"
#include "forms/simple_controls.h"

namespace zemorix::desktop {
namespace {

using forms::ControlKind;

QListWidget* NewList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

}  // namespace

QWidget* CreateControlWidget(const forms::Control& control, QWidget* parent) {
    switch (control.Kind()) {
        case ControlKind::TextBox:
            return new QLineEdit(parent);
        case ControlKind::ListBox: {
            QListWidget* list = NewList(parent);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return list;
        }
        case ControlKind::ListView:
            return NewList(parent);
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            // A combo box whose text the user may type; a drop-down list only chooses.
            if (dynamic_cast<const forms::ComboBox*>(&control) != nullptr) {
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setCompleter(nullptr);
            }
            return combo;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            // Captions start at the top left, as the window system draws them.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFocusPolicy(Qt::NoFocus);
            return label;
        }
        case ControlKind::PictureBox: {
            auto* picture = new QWidget(parent);
            picture->setAutoFillBackground(true);
            picture->setFocusPolicy(Qt::NoFocus);
            return picture;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(parent);
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            image->setPixmap(PictureResource(static_cast<const forms::Image&>(control).Picture));
            image->setFocusPolicy(Qt::NoFocus);
            return image;
        }
        case ControlKind::OptionButton: {
            auto* radio = new QRadioButton(parent);
            // The model selects within its group and deselects the others; Qt only shows it.
            radio->setAutoExclusive(false);
            return radio;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::WebView:
            return new WebPageView(parent);
    }
    return new QWidget(parent);
}

QWidgetList MouseTargetsOf(QWidget& widget) {
    QWidgetList targets{&widget};
    if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        targets.push_back(list->viewport());
    }
    return targets;
}

}  // namespace zemorix::desktop
