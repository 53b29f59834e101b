#include "desktop/control_kinds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <string>

#include "app/program.h"
#include "desktop/artwork.h"
#include "desktop/control_mirror.h"
#include "desktop/control_style.h"
#include "desktop/marked_rows.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/simple_controls.h"
#include "forms/tab_order.h"
#include "forms/text_box.h"
#include "forms/typed_text.h"
#include "forms/web_view.h"

namespace zemorix::desktop {
namespace {

using forms::ActsAsButton;
using forms::Control;
using forms::ControlKind;

constexpr const char* kKeyboardFocusProperty = "zemorixKeyboardFocus";

// What the user typed or pasted into `edit`, without control characters; the entry shows the
// same text at once, the caret where it was less what was dropped before it.
std::string KeptTyping(QLineEdit& edit, const QString& text) {
    std::string kept = forms::TypedText(text.toStdString());
    const QString shown = QString::fromStdString(kept);
    if (shown != text) {
        const QString beforeCaret = text.left(edit.cursorPosition());
        const int caret = static_cast<int>(
            QString::fromStdString(forms::TypedText(beforeCaret.toStdString())).size());
        edit.setText(shown);
        edit.setCursorPosition(caret);
    }
    return kept;
}

// Entries and lists: text on a base of the back colour.
void ApplyTextColors(const Control& control, QPalette& palette) {
    const QColor fore = ToQColor(control.ForeColor());
    palette.setColor(QPalette::Text, fore);
    palette.setColor(QPalette::ButtonText, fore);
    palette.setColor(QPalette::Base, ToQColor(control.BackColor()));
}

// ---- Text box: a line edit whose typing sets the text.

class TextBoxKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control&, QWidget* parent) const override {
        return new QLineEdit(parent);
    }
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        ApplyTextColors(control, palette);
        return true;
    }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto& box = static_cast<forms::TextBox&>(control);
        auto* edit = static_cast<QLineEdit*>(&widget);
        QObject::connect(
            edit, &QLineEdit::textEdited, &context, [&actions, &box, edit](const QString& text) {
                actions.Deliver([&box, typed = KeptTyping(*edit, text)] { box.SetText(typed); });
            });
    }
};

// ---- List box and list view: a list widget whose rows the model chooses.

RowList* NewList(QWidget* parent) {
    auto* list = new RowList(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // The frame's inner edge is filled, so nothing beneath shows through it.
    list->setAutoFillBackground(true);
    return list;
}

class ListKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        RowList* list = NewList(parent);
        if (control.Kind() == ControlKind::ListBox) {
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            if (static_cast<const forms::ListBox&>(control).ShowsMarks()) {
                list->setItemDelegate(new MarkedRows(list));
            }
        }
        return list;
    }
    QWidgetList MouseTargets(QWidget& widget) const override {
        return {&widget, static_cast<RowList&>(widget).viewport()};
    }
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        ApplyTextColors(control, palette);
        return true;
    }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto* list = static_cast<RowList*>(&widget);
        // Mouse presses are forwarded by the event filter; this catches the keyboard's
        // moves (arrows, paging, type-ahead), which change the index like code does.
        QObject::connect(list, &RowList::RowSelectionChanged, &context, [&actions, list, &control] {
            const int row = list->currentRow();
            if (row < 0 || !list->IsRowSelected(row)) {
                return;
            }
            if (control.Kind() == ControlKind::ListView) {
                auto& view = static_cast<forms::ListView&>(control);
                if (row != view.SelectedIndex()) {
                    actions.Deliver([&view, row] {
                        if (row < view.ListCount()) {
                            view.Select(row);
                        }
                    });
                }
                return;
            }
            auto& box = static_cast<forms::ListBox&>(control);
            if (row != box.ListIndex()) {
                actions.Deliver([&box, row] {
                    if (row < box.ListCount()) {
                        box.SetListIndex(row);
                    }
                });
            }
        });
    }
};

// ---- Drop-down list and combo box: a combo box, editable for a combo box.

class ComboBoxKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        auto* combo = new QComboBox(parent);
        // A combo box whose text the user may type; a drop-down list only chooses.
        if (dynamic_cast<const forms::ComboBox*>(&control) != nullptr) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        return combo;
    }
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        ApplyTextColors(control, palette);
        return true;
    }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto* combo = static_cast<QComboBox*>(&widget);
        auto& box = static_cast<forms::ListBox&>(control);
        QObject::connect(combo, &QComboBox::activated, &context, [&actions, &box](int index) {
            actions.Deliver([&box, index] {
                if (index >= 0 && index < box.ListCount()) {
                    box.UserSelect(index);
                }
            });
        });
        if (auto* editable = dynamic_cast<forms::ComboBox*>(&control);
            editable != nullptr && combo->lineEdit() != nullptr) {
            QLineEdit* edit = combo->lineEdit();
            QObject::connect(edit, &QLineEdit::textEdited, &context,
                             [&actions, editable, edit](const QString& text) {
                                 actions.Deliver([editable, typed = KeptTyping(*edit, text)] {
                                     editable->SetText(typed);
                                 });
                             });
        }
    }
};

// ---- Label and picture box: passive widgets (their mouse events are the model's alone),
// drawn as a button when they act as one.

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

class LabelKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        QLabel* label = ActsAsButton(control) ? new ButtonFace<QLabel>(parent) : new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        // Captions start at the top left, as the window system draws them.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (!ActsAsButton(control)) {
            label->setFocusPolicy(Qt::NoFocus);
        }
        return label;
    }
    bool ApplyColors(const Control& control, QWidget& widget, QPalette& palette) const override {
        palette.setColor(QPalette::WindowText, ToQColor(control.ForeColor()));
        // A label left at a system back colour is drawn transparent, so the banner and the
        // buttons show through; one given a colour of its own fills with it.
        palette.setColor(QPalette::Window, ToQColor(control.BackColor()));
        widget.setAutoFillBackground(!forms::IsSystemColor(control.BackColor()));
        return true;
    }
};

class PictureBoxKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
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
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        palette.setColor(QPalette::Window, ToQColor(control.BackColor()));
        return true;
    }
};

// ---- Image: its picture painted at the screen's pixel ratio whenever it shows.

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

class ImageKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        return new PictureView(static_cast<const forms::Image&>(control).Picture, parent);
    }
    bool ApplyColors(const Control&, QWidget&, QPalette&) const override { return false; }
};

// ---- Option button and check box: Qt only shows them; the model sets their value.

class ButtonKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        if (control.Kind() == ControlKind::CheckBox) {
            return new QCheckBox(parent);
        }
        auto* radio = new QRadioButton(parent);
        // The model selects within its group and deselects the others; Qt only shows it.
        radio->setAutoExclusive(false);
        return radio;
    }
    bool ApplyColors(const Control& control, QWidget& widget, QPalette& palette) const override {
        const QColor fore = ToQColor(control.ForeColor());
        const QColor back = ToQColor(control.BackColor());
        palette.setColor(QPalette::WindowText, fore);
        palette.setColor(QPalette::ButtonText, fore);
        // Buttons fill with their own background role (Button), not Window.
        palette.setColor(QPalette::Window, back);
        palette.setColor(widget.backgroundRole(), back);
        widget.setAutoFillBackground(true);
        return true;
    }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto* button = static_cast<QAbstractButton*>(&widget);
        QObject::connect(button, &QAbstractButton::clicked, &context, [&actions, button, &control] {
            actions.Deliver([&control] { control.UserClick(); });
            // Qt has toggled the button itself; show the model's value instead.
            MirrorProperty(control, *button, forms::Property::Value);
        });
    }
};

// ---- Web view: a page view; the page's own colours apply.

class WebViewKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control&, QWidget* parent) const override {
        return new WebPageView(QString::fromStdString(app::Program::ImageFolderIn(
                                   QCoreApplication::applicationDirPath().toStdString())),
                               parent);
    }
    bool ApplyColors(const Control&, QWidget&, QPalette&) const override { return false; }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto& view = static_cast<forms::WebView&>(control);
        auto* page = static_cast<WebPageView*>(&widget);
        QObject::connect(page, &WebPageView::BlankPageLoaded, &context, [&actions, &view] {
            actions.Deliver([&view] { view.DocumentLoaded(); });
        });
        QObject::connect(page, &WebPageView::Scrolled, &context, [&actions, &view](int top) {
            if (top != view.ScrollTop()) {
                actions.Deliver([&view, top] { view.UserScrolled(top); });
            }
        });
    }
};

}  // namespace

const ControlKindAdapter& AdapterOf(const forms::Control& control) {
    static const TextBoxKind textBox;
    static const ListKind list;
    static const ComboBoxKind combo;
    static const LabelKind label;
    static const PictureBoxKind pictureBox;
    static const ImageKind image;
    static const ButtonKind button;
    static const WebViewKind webView;
    // Every kind is named here, so that the compiler asks for the adapter of a new one.
    switch (control.Kind()) {
        case ControlKind::TextBox:
            return textBox;
        case ControlKind::ListBox:
        case ControlKind::ListView:
            return list;
        case ControlKind::ComboBox:
            return combo;
        case ControlKind::Label:
            return label;
        case ControlKind::PictureBox:
            return pictureBox;
        case ControlKind::Image:
            return image;
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
            return button;
        case ControlKind::WebView:
            return webView;
    }
    return image;  // not reached: the switch names every kind
}

bool HasKeyboardFocus(const QWidget& widget) {
    return widget.hasFocus() && widget.property(kKeyboardFocusProperty).toBool();
}

}  // namespace zemorix::desktop
