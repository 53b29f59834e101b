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
#include <QSignalBlocker>
#include <string>
#include <vector>

#include "app/program.h"
#include "desktop/artwork.h"
#include "desktop/control_placement.h"
#include "desktop/control_style.h"
#include "desktop/marked_rows.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/option_button.h"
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

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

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
    void ShowText(const Control& control, QWidget& widget) const override {
        // Setting the same text would move the caret while the user types.
        auto& edit = static_cast<QLineEdit&>(widget);
        const QString text = ToQString(static_cast<const forms::TextBox&>(control).Text());
        if (edit.text() != text) {
            edit.setText(text);
        }
    }
    bool TakesTyping(const Control&) const override { return true; }
    forms::TextBox* PromptOf(const Control& control) const override {
        return static_cast<const forms::TextBox&>(control).Prompt;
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

// What the list box and the list view share; they differ in how the model names the chosen row.
class ListKind : public ControlKindAdapter {
  public:
    QWidget* CreateWidget(const Control&, QWidget* parent) const override {
        return NewList(parent);
    }
    void ShowItems(const Control& control, QWidget& widget) const override {
        auto& list = static_cast<RowList&>(widget);
        if (!control.Drawn()) {
            // A hidden list (a result tab not chosen, the drugs' ids beside their names) is not
            // seen: its rows are built when it is shown, not on every refill. Dropped, not stale.
            if (list.count() > 0) {
                list.clear();
            }
            list.SetRowsLeftOut(true);
            return;
        }
        list.SetRowsLeftOut(false);
        list.SetRows(Rows(control));
        // Laid out now rather than on the view's next timer, so that the rows come with the
        // repaint that shows the rest of the action, not in a window frame of their own.
        list.doItemsLayout();
    }
    void ShowListIndex(const Control& control, QWidget& widget) const override {
        auto& list = static_cast<RowList&>(widget);
        const int index = Chosen(control);
        if (index < 0 || index >= list.count()) {
            list.ClearCurrentRow();
            return;
        }
        list.setCurrentRow(index);
        list.ScrollToRow(index);
    }
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        ApplyTextColors(control, palette);
        return true;
    }
    void BeforeShown(const Control& control, QWidget& widget) const override {
        if (static_cast<RowList&>(widget).RowsLeftOut()) {
            ShowItems(control, widget);
            ShowListIndex(control, widget);
        }
    }
    QWidgetList MouseTargets(QWidget& widget) const override {
        return {&widget, static_cast<RowList&>(widget).viewport()};
    }
    void ConnectSignals(Control& control, QWidget& widget, QObject& context,
                        UserActions& actions) const override {
        auto* list = static_cast<RowList*>(&widget);
        // Mouse presses are forwarded by the event filter; this catches the keyboard's
        // moves (arrows, paging, type-ahead), which change the index like code does.
        QObject::connect(list, &RowList::RowSelectionChanged, &context,
                         [this, &actions, list, &control] {
                             const int row = list->currentRow();
                             if (row < 0 || !list->IsRowSelected(row) || row == Chosen(control)) {
                                 return;
                             }
                             actions.Deliver([this, &control, row] { Choose(control, row); });
                         });
    }
    bool IsList() const override { return true; }

  protected:
    virtual const std::vector<std::string>& Rows(const Control& control) const = 0;
    // The row the model has chosen, -1 for none.
    virtual int Chosen(const Control& control) const = 0;
    // Chooses `row` as code does, if the list still has it.
    virtual void Choose(Control& control, int row) const = 0;
};

class ListBoxKind : public ListKind {
  public:
    QWidget* CreateWidget(const Control& control, QWidget* parent) const override {
        auto* list = static_cast<RowList*>(ListKind::CreateWidget(control, parent));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (static_cast<const forms::ListBox&>(control).ShowsMarks()) {
            list->setItemDelegate(new MarkedRows(list));
        }
        return list;
    }
    bool ModelChoosesRows() const override { return true; }

  protected:
    const std::vector<std::string>& Rows(const Control& control) const override {
        return static_cast<const forms::ListBox&>(control).Items();
    }
    int Chosen(const Control& control) const override {
        return static_cast<const forms::ListBox&>(control).ListIndex();
    }
    void Choose(Control& control, int row) const override {
        auto& box = static_cast<forms::ListBox&>(control);
        if (row < box.ListCount()) {
            box.SetListIndex(row);
        }
    }
};

class ListViewKind : public ListKind {
  protected:
    const std::vector<std::string>& Rows(const Control& control) const override {
        return static_cast<const forms::ListView&>(control).Items();
    }
    int Chosen(const Control& control) const override {
        return static_cast<const forms::ListView&>(control).SelectedIndex();
    }
    void Choose(Control& control, int row) const override {
        auto& view = static_cast<forms::ListView&>(control);
        if (row < view.ListCount()) {
            view.Select(row);
        }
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
    void ShowText(const Control& control, QWidget& widget) const override {
        auto& combo = static_cast<QComboBox&>(widget);
        if (!combo.isEditable()) {
            return;
        }
        // Setting the same text would move the caret while the user types.
        const QString text = ToQString(static_cast<const forms::ListBox&>(control).Text());
        if (combo.currentText() != text) {
            combo.setEditText(text);
        }
    }
    void ShowItems(const Control& control, QWidget& widget) const override {
        auto& combo = static_cast<QComboBox&>(widget);
        const std::vector<std::string>& items = static_cast<const forms::ListBox&>(control).Items();
        const int have = combo.count();
        const int want = static_cast<int>(items.size());
        // AddItem reports each row as it comes: append it rather than refill a long list.
        const bool oneAppended = want == have + 1 && (have == 0 || combo.itemText(have - 1) ==
                                                                       ToQString(items[have - 1]));
        if (oneAppended) {
            combo.addItem(ToQString(items.back()));
            return;
        }
        QStringList rows;
        rows.reserve(want);
        for (const std::string& item : items) {
            rows.append(ToQString(item));
        }
        combo.clear();
        combo.addItems(rows);  // one insertion, not one per row
    }
    void ShowListIndex(const Control& control, QWidget& widget) const override {
        auto& combo = static_cast<QComboBox&>(widget);
        const int index = static_cast<const forms::ListBox&>(control).ListIndex();
        if (index == -1 && combo.isEditable()) {
            // No row chosen for a typed text: the text stays as typed, the caret where it was.
            const int caret = combo.lineEdit()->cursorPosition();
            const QString typed = combo.currentText();
            combo.setCurrentIndex(-1);
            combo.setEditText(typed);
            combo.lineEdit()->setCursorPosition(caret);
            return;
        }
        combo.setCurrentIndex(index);
    }
    bool ApplyColors(const Control& control, QWidget&, QPalette& palette) const override {
        ApplyTextColors(control, palette);
        return true;
    }
    bool TakesTyping(const Control& control) const override {
        return dynamic_cast<const forms::ComboBox*>(&control) != nullptr;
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
    void ShowCaption(const Control& control, QWidget& widget) const override {
        static_cast<QLabel&>(widget).setText(ToQString(control.Caption()));
        PlaceLabel(control, widget);
    }
    void Place(const Control& control, QWidget& widget) const override {
        PlaceLabel(control, widget);
    }
    void ShowFont(const Control& control, QWidget& widget) const override {
        ControlKindAdapter::ShowFont(control, widget);
        PlaceLabel(control, widget);  // an underline may change the caption's width
    }
    bool Passive() const override { return true; }
    bool IsCaptionButton(const Control& control) const override { return ActsAsButton(control); }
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
    bool Passive() const override { return true; }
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
    bool Passive() const override { return true; }
};

// ---- Option button and check box: Qt only shows them; the model sets their value.

class ButtonKind : public ControlKindAdapter {
  public:
    void ShowCaption(const Control& control, QWidget& widget) const override {
        static_cast<QAbstractButton&>(widget).setText(ToQString(control.Caption()));
        PlaceButton(control, widget);
    }
    void Place(const Control& control, QWidget& widget) const override {
        PlaceButton(control, widget);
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
        QObject::connect(button, &QAbstractButton::clicked, &context,
                         [this, &actions, button, &control] {
                             actions.Deliver([&control] { control.UserClick(); });
                             // Qt has toggled the button itself; show the model's value instead.
                             const QSignalBlocker blocker(button);
                             ShowValue(control, *button);
                         });
    }
};

class OptionButtonKind : public ButtonKind {
  public:
    QWidget* CreateWidget(const Control&, QWidget* parent) const override {
        auto* radio = new QRadioButton(parent);
        // The model selects within its group and deselects the others; Qt only shows it.
        radio->setAutoExclusive(false);
        return radio;
    }
    void ShowValue(const Control& control, QWidget& widget) const override {
        static_cast<QAbstractButton&>(widget).setChecked(
            static_cast<const forms::OptionButton&>(control).Value());
    }
};

class CheckBoxKind : public ButtonKind {
  public:
    QWidget* CreateWidget(const Control&, QWidget* parent) const override {
        return new QCheckBox(parent);
    }
    void ShowValue(const Control& control, QWidget& widget) const override {
        static_cast<QAbstractButton&>(widget).setChecked(
            static_cast<const forms::CheckBox&>(control).Value() != 0);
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
    void ShowHtml(const Control& control, QWidget& widget) const override {
        auto& page = static_cast<WebPageView&>(widget);
        const auto& view = static_cast<const forms::WebView&>(control);
        // The first report after the blank navigation is that navigation; every later one is a
        // page written in full. A view made after pages were written shows the last of them.
        if (!page.BlankStarted()) {
            if (!view.BlankRequested()) {
                return;
            }
            page.StartBlank();
            if (view.Html().empty()) {
                return;
            }
        }
        page.WritePage(view.Html());
    }
    void ShowScrollTop(const Control& control, QWidget& widget) const override {
        static_cast<WebPageView&>(widget).ScrollTo(
            static_cast<const forms::WebView&>(control).ScrollTop());
    }
    void ShowMarks(const Control& control, QWidget& widget) const override {
        static_cast<WebPageView&>(widget).Mark(static_cast<const forms::WebView&>(control).Marks());
    }
    void ShowFont(const Control&, QWidget&) const override {}  // the page's own fonts apply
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

void ControlKindAdapter::Place(const Control& control, QWidget& widget) const {
    widget.setGeometry(PixelRect(control));
}

void ControlKindAdapter::ShowFont(const Control& control, QWidget& widget) const {
    widget.setFont(ControlFont(control));
}

const ControlKindAdapter& AdapterOf(const forms::Control& control) {
    static const TextBoxKind textBox;
    static const ListBoxKind listBox;
    static const ListViewKind listView;
    static const ComboBoxKind combo;
    static const LabelKind label;
    static const PictureBoxKind pictureBox;
    static const ImageKind image;
    static const OptionButtonKind optionButton;
    static const CheckBoxKind checkBox;
    static const WebViewKind webView;
    // Every kind is named here, so that the compiler asks for the adapter of a new one.
    switch (control.Kind()) {
        case ControlKind::TextBox:
            return textBox;
        case ControlKind::ListBox:
            return listBox;
        case ControlKind::ListView:
            return listView;
        case ControlKind::ComboBox:
            return combo;
        case ControlKind::Label:
            return label;
        case ControlKind::PictureBox:
            return pictureBox;
        case ControlKind::Image:
            return image;
        case ControlKind::OptionButton:
            return optionButton;
        case ControlKind::CheckBox:
            return checkBox;
        case ControlKind::WebView:
            return webView;
    }
    return image;  // not reached: the switch names every kind
}

bool HasKeyboardFocus(const QWidget& widget) {
    return widget.hasFocus() && widget.property(kKeyboardFocusProperty).toBool();
}

}  // namespace zemorix::desktop
