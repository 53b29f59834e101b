#include "desktop/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <string>

#include "app/program.h"
#include "desktop/artwork.h"
#include "desktop/web_page_view.h"
#include "forms/combo_box.h"
#include "forms/simple_controls.h"
#include "forms/tab_order.h"

namespace zemorix::desktop {
namespace {

using forms::ActsAsButton;
using forms::ControlKind;

constexpr const char* kKeyboardFocusProperty = "zemorixKeyboardFocus";

// A label or picture box used as a button. It draws a dotted frame while it has the focus by
// the keyboard (Tab, a shortcut); a focus that the program gives it by itself, or a click,
// shows nothing, as buttons do.
template <typename Base>
class ButtonFace : public Base {
  public:
    explicit ButtonFace(QWidget* parent) : Base(parent) { this->setFocusPolicy(Qt::TabFocus); }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        cue_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
               event->reason() == Qt::ShortcutFocusReason;
        this->setProperty(kKeyboardFocusProperty, cue_);
        Base::focusInEvent(event);
        this->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        cue_ = false;
        this->setProperty(kKeyboardFocusProperty, false);
        Base::focusOutEvent(event);
        this->update();
    }
    void paintEvent(QPaintEvent* event) override {
        Base::paintEvent(event);
        if (cue_ && this->hasFocus()) {
            QPainter painter(this);
            QPen pen(this->palette().color(this->foregroundRole()), 1, Qt::DotLine);
            painter.setPen(pen);
            painter.drawRect(this->rect().adjusted(0, 0, -1, -1));
        }
    }

  private:
    bool cue_ = false;
};

// An image control: its picture painted at the screen's pixel ratio whenever it shows.
class PictureView : public QWidget {
  public:
    PictureView(std::string picture, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)) {
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintPicture(picture_, painter);
    }

  private:
    std::string picture_;
};

QString ImageFolder() {
    return QString::fromStdString(
        app::Program::ImageFolderIn(QCoreApplication::applicationDirPath().toStdString()));
}

QListWidget* NewList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // A list with the focus says so: its frame takes the highlight colour (the arrow keys act
    // there, not in the entry).
    // The frame's inner edge is filled, so nothing beneath shows through it.
    list->setAutoFillBackground(true);
    list->setStyleSheet(QStringLiteral(
        "QListWidget { border: 1px solid palette(mid); padding: 1px; }"
        "QListWidget:focus { border: 2px solid palette(highlight); padding: 0px; }"));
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
            QLabel* label =
                ActsAsButton(control) ? new ButtonFace<QLabel>(parent) : new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            // Captions start at the top left, as the window system draws them.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (!ActsAsButton(control)) {
                label->setFocusPolicy(Qt::NoFocus);
            }
            return label;
        }
        case ControlKind::PictureBox: {
            if (ActsAsButton(control)) {
                auto* button = new ButtonFace<QWidget>(parent);
                button->setAutoFillBackground(true);
                return button;
            }
            auto* picture = new QWidget(parent);
            picture->setAutoFillBackground(true);
            picture->setFocusPolicy(Qt::NoFocus);
            return picture;
        }
        case ControlKind::Image:
            return new PictureView(static_cast<const forms::Image&>(control).Picture, parent);
        case ControlKind::OptionButton: {
            auto* radio = new QRadioButton(parent);
            // The model selects within its group and deselects the others; Qt only shows it.
            radio->setAutoExclusive(false);
            return radio;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::WebView:
            return new WebPageView(ImageFolder(), parent);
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

bool HasKeyboardFocus(const QWidget& widget) {
    return widget.hasFocus() && widget.property(kKeyboardFocusProperty).toBool();
}

}  // namespace zemorix::desktop
