/*
 * Shows one model window (shell::Form1) as a Qt top-level widget and keeps the two in step in both
 * directions. The constructor creates a widget for each control, records the widget and control
 * pairs in both directions, and installs observers, so that every property change in the model is
 * copied into its widget by Mirror and the other Mirror* methods. User input reaches the model
 * through widget signals, the event filter and the overridden window events, and all of it passes
 * through Deliver or DeliverNow. These run model code only while modelDepth_ is zero; otherwise
 * they queue it or drop it, so model code is never entered twice. The mirrored* fields remember
 * what the model last set, so the window's own moves, resizes and state changes are not sent back
 * to the model as the user's.
 */
#include "desktop/main_window_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QWindow>
#include <algorithm>
#include <array>
#include <string_view>

#include "desktop/artwork.h"
#include "desktop/control_style.h"
#include "desktop/web_page_view.h"
#include "forms/check_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/option_button.h"
#include "forms/simple_controls.h"
#include "forms/text_box.h"
#include "forms/web_view.h"
#include "store/store_error.h"

namespace zemorix::desktop {
namespace {

using forms::ControlKind;

// Marks the top-level widgets that show a window of the model (for the Activate event).
constexpr const char* kFormProperty = "zemorixForm";

// Labels, picture boxes and images have no input behaviour of their own in Qt: their mouse
// events are ours alone.
bool IsPassive(const forms::Control& control) {
    return control.Kind() == ControlKind::Label || control.Kind() == ControlKind::PictureBox ||
           control.Kind() == ControlKind::Image;
}

// FilterMouse uses this to swallow a double click on either kind of list.
bool IsListKind(const forms::Control& control) {
    return control.Kind() == ControlKind::ListBox || control.Kind() == ControlKind::ListView;
}

// Qt 6 reads the std::string as UTF-8.
QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Key codes as the window system numbers them (KeyDown); 0 for keys the controls never see.
int WindowsKeyCode(int qtKey) {
    // Same numbering as the shared key tables: letters and digits pass through, while F1..F12 map
    // to 112..123.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same codes: 'A'..'Z', '0'..'9'
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

// The character a key types, as KeyPress reports it; 0 when it types none.
int TypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    // Every UTF-16 unit counts as typed except 0x7F (ASCII DEL).
    if (text.size() == 1 && text[0].unicode() != 0x7F) {
        return text[0].unicode();
    }
    // A surrogate pair such as 0xD83D 0xDE00 is joined into the single code point 0x1F600.
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) {
        return static_cast<int>(QChar::surrogateToUcs4(text[0], text[1]));
    }
    return 0;
}

bool ToModelButton(Qt::MouseButton button, forms::MouseButton& out) {
    switch (button) {
        case Qt::LeftButton:
            out = forms::MouseButton::Left;
            return true;
        case Qt::RightButton:
            out = forms::MouseButton::Right;
            return true;
        case Qt::MiddleButton:
            out = forms::MouseButton::Middle;
            return true;
        default:
            return false;
    }
}

// `List` needs count, itemText, addItem and clear: QComboBox has them itself, and QListWidget gets
// them through ListWidgetRows.
template <typename List>
void MirrorRows(List& list, const std::vector<std::string>& items) {
    const int have = list.count();
    const int want = static_cast<int>(items.size());
    // AddItem reports each row as it comes: append it rather than refill a long list.
    const bool oneAppended =
        want == have + 1 && (have == 0 || list.itemText(have - 1) == ToQString(items[have - 1]));
    if (oneAppended) {
        list.addItem(ToQString(items.back()));
        return;
    }
    // Clearing also drops the selection, which is why Mirror restores the list index after the
    // items.
    list.clear();
    for (const std::string& item : items) {
        list.addItem(ToQString(item));
    }
}

// QListWidget and QComboBox spelled alike for MirrorRows.
struct ListWidgetRows {
    QListWidget& widget;
    int count() const { return widget.count(); }
    // Called only with have - 1, which is below count(), so item() is never null here.
    QString itemText(int row) const { return widget.item(row)->text(); }
    void addItem(const QString& text) { widget.addItem(text); }
    void clear() { widget.clear(); }
};

// Counts how deeply model code or a model mirror is running. While the count is above zero,
// Deliver queues, DeliverNow drops and moveEvent ignores moves. Copying is deleted because each
// copy would lower the count once more.
class ModelScope {
  public:
    explicit ModelScope(int& depth) : depth_(depth) { ++depth_; }
    ~ModelScope() { --depth_; }
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;

  private:
    int& depth_;
};

}  // namespace

MainWindowView::MainWindowView(shell::Form1& form) : form_(form) {
    // OnFocusWindowChanged reads this property to tell the program's form windows from message
    // boxes and other dialogs.
    setProperty(kFormProperty, true);
    setWindowIcon(WindowIcon());
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    // Controls are expected to come after their containers; if a container has no widget yet,
    // WidgetOf answers nullptr and the control is placed on the window itself.
    for (forms::Control* control : form_.Controls()) {
        QWidget* parent = this;
        if (control->Container() != nullptr) {
            parent = WidgetOf(*control->Container());
        }
        QWidget* widget = CreateWidget(*control, parent != nullptr ? parent : this);
        widgets_[control] = widget;
        Register(widget, *control);
        // The new widget takes on the control's full state before any change notice can arrive.
        MirrorAll(*control);
        // From here on each property change in the model reaches Mirror at once; the destructor
        // removes these callbacks, so the model never calls into a destroyed view.
        control->Observer = [this](forms::Control& changed, forms::Property property) {
            Mirror(changed, property);
        };
    }
    form_.Observer = [this] { MirrorWindow(); };
    form_.FocusObserver = [this] { MirrorFocus(); };
    form_.DragObserver = [this] {
        // The window system moves the window with the pointer from here on.
        ++dragsRequested_;
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
    };
    // Title, size, position and state are applied once at start; after that Form1's Observer keeps
    // them up to date.
    MirrorWindow();

    // With `this` as the connection's context, both application-wide connections end when the view
    // is destroyed.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window) { OnFocusWindowChanged(window); });
}

MainWindowView::~MainWindowView() {
    for (forms::Control* control : form_.Controls()) {
        control->Observer = nullptr;
    }
    form_.Observer = nullptr;
    form_.FocusObserver = nullptr;
    form_.DragObserver = nullptr;
}

QWidget* MainWindowView::WidgetOf(const forms::Control& control) const {
    const auto found = widgets_.find(&control);
    // Answers nullptr for a control that has no widget yet, which is the case while the
    // constructor is still creating earlier controls.
    return found == widgets_.end() ? nullptr : found->second;
}

void MainWindowView::RunModel(const std::function<void()>& code) {
    // Model code run through here counts as model code: input that arrives meanwhile through
    // Deliver is queued, and through DeliverNow is dropped.
    ModelScope scope(modelDepth_);
    code();
}

QWidget* MainWindowView::CreateWidget(forms::Control& control, QWidget* parent) {
    switch (control.Kind()) {
        case ControlKind::TextBox: {
            auto* edit = new QLineEdit(parent);
            auto& box = static_cast<forms::TextBox&>(control);
            // textEdited fires only for the user's own edits, never for setText, so the model's
            // own text changes do not come back as typing.
            connect(edit, &QLineEdit::textEdited, this, [this, &box](const QString& text) {
                // The text is copied into the action, because a queued delivery runs after the
                // QString is gone.
                Deliver([&box, typed = text.toStdString()] { box.SetText(typed); });
            });
            return edit;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setUniformItemSizes(true);
            // Mouse events land on the viewport rather than on the list widget, so the viewport is
            // registered for the same control; FilterMouse tells the two apart.
            Register(list->viewport(), control);
            auto& box = static_cast<forms::ListBox&>(control);
            // Mouse presses are forwarded by the event filter; this catches the keyboard's
            // moves (arrows, paging, type-ahead), which change the index like code does.
            connect(list, &QListWidget::itemSelectionChanged, this, [this, list, &box] {
                const int row = list->currentRow();
                // An empty current row, a row that is not selected, or the row the model already
                // holds raises nothing.
                if (row < 0 || !list->item(row)->isSelected() || row == box.ListIndex()) {
                    return;
                }
                Deliver([&box, row] {
                    // A queued delivery may run after the model has shortened the list, so the row
                    // is checked again at that point.
                    if (row < box.ListCount()) {
                        box.SetListIndex(row);
                    }
                });
            });
            return list;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            auto& box = static_cast<forms::ListBox&>(control);
            // `activated` fires only for the user's picks, never for setCurrentIndex, so the
            // mirroring done in MirrorListIndex does not raise a selection.
            connect(combo, &QComboBox::activated, this, [this, &box](int index) {
                Deliver([&box, index] {
                    if (index >= 0 && index < box.ListCount()) {
                        box.UserSelect(index);
                    }
                });
            });
            return combo;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            // Captions are never read as rich text, so markup in them shows as plain characters.
            label->setTextFormat(Qt::PlainText);
            // Captions start at the top left, as the window system draws them.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFocusPolicy(Qt::NoFocus);
            return label;
        }
        case ControlKind::PictureBox: {
            auto* picture = new QWidget(parent);
            // MirrorColors sets the Window colour, and this fill is what makes it visible.
            picture->setAutoFillBackground(true);
            picture->setFocusPolicy(Qt::NoFocus);
            return picture;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(parent);
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The picture is set only here; no property mirrored later changes it.
            image->setPixmap(PictureResource(static_cast<forms::Image&>(control).Picture));
            image->setFocusPolicy(Qt::NoFocus);
            return image;
        }
        case ControlKind::OptionButton:
        case ControlKind::CheckBox: {
            QAbstractButton* button = nullptr;
            if (control.Kind() == ControlKind::OptionButton) {
                auto* radio = new QRadioButton(parent);
                // The model selects within its group and deselects the others; Qt only shows it.
                radio->setAutoExclusive(false);
                button = radio;
            } else {
                button = new QCheckBox(parent);
            }
            // The button is captured by pointer, because MirrorValue has to reset the widget that
            // Qt has just toggled.
            connect(button, &QAbstractButton::clicked, this, [this, button, &control] {
                Deliver([&control] { control.UserClick(); });
                // Qt has toggled the button itself; show the model's value instead.
                MirrorValue(control, *button);
            });
            return button;
        }
        case ControlKind::ListView: {
            auto* list = new QListWidget(parent);
            // Unlike the ListBox case, this list keeps its horizontal scroll bar.
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setUniformItemSizes(true);
            Register(list->viewport(), control);
            auto& view = static_cast<forms::ListView&>(control);
            connect(list, &QListWidget::itemSelectionChanged, this, [this, list, &view] {
                const int row = list->currentRow();
                if (row < 0 || !list->item(row)->isSelected() || row == view.SelectedIndex()) {
                    return;
                }
                // Same checks as ListBox, but through Select and SelectedIndex.
                Deliver([&view, row] {
                    if (row < view.ListCount()) {
                        view.Select(row);
                    }
                });
            });
            return list;
        }
        case ControlKind::WebView: {
            auto* page = new WebPageView(parent);
            auto& view = static_cast<forms::WebView&>(control);
            // The model learns that its document is ready only once the blank page has loaded.
            connect(page, &WebPageView::BlankPageLoaded, this,
                    [this, &view] { Deliver([&view] { view.DocumentLoaded(); }); });
            // The window's first web view is the one the rest of the view treats as its browser.
            if (webBrowser_ == nullptr) {
                webBrowser_ = page;
            }
            return page;
        }
    }
    // Reached only for a kind the switch does not list; such a control gets an empty widget.
    return new QWidget(parent);
}

void MainWindowView::Register(QWidget* widget, forms::Control& control) {
    controls_[widget] = &control;
    // Mouse tracking lets MouseMove reach the filter even when no button is held.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

forms::Control* MainWindowView::ControlOf(const QObject* object) const {
    const auto found = controls_.find(object);
    return found == controls_.end() ? nullptr : found->second;
}

forms::Control* MainWindowView::ControlAround(const QWidget* widget) const {
    // Walks from the widget up its parents until it meets a registered widget, stopping at the
    // window itself. In this way, focus on an inner part of a control, for example a page view's
    // child, still maps to that control.
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        if (forms::Control* control = ControlOf(widget)) {
            return control;
        }
    }
    return nullptr;
}

// ---- Model to widgets ------------------------------------------------------------------

void MainWindowView::MirrorAll(forms::Control& control) {
    // BackColor is left out because the ForeColor case mirrors both colours. Items come before
    // ListIndex, so the index is applied to the rows as they now are.
    for (forms::Property property :
         {forms::Property::Geometry, forms::Property::Text, forms::Property::Caption,
          forms::Property::Items, forms::Property::ListIndex, forms::Property::Value,
          forms::Property::ForeColor, forms::Property::FontUnderline, forms::Property::ToolTipText,
          forms::Property::Enabled, forms::Property::Visible, forms::Property::Html,
          forms::Property::MousePointer}) {
        Mirror(control, property);
    }
}

void MainWindowView::Mirror(forms::Control& control, forms::Property property) {
    QWidget* widget = WidgetOf(control);
    if (widget == nullptr) {
        return;
    }
    // Moves, resizes and focus changes caused by these updates count as the model's, not the
    // user's.
    ModelScope scope(modelDepth_);
    // Blocks only this widget's signals; events such as moves and resizes still go through, and
    // the scope above is what tells them apart.
    const QSignalBlocker blocker(widget);
    switch (property) {
        case forms::Property::Text:
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                const QString text = ToQString(static_cast<forms::TextBox&>(control).Text());
                // Setting the same text would move the caret while the user types.
                if (edit->text() != text) {
                    edit->setText(text);
                }
            }
            break;
        case forms::Property::Caption:
            // Image widgets are QLabels as well, so the kind check keeps a caption from replacing
            // an image's pixmap.
            if (auto* label = qobject_cast<QLabel*>(widget);
                label != nullptr && control.Kind() == ControlKind::Label) {
                label->setText(ToQString(control.Caption()));
                // The label's width depends on its caption, so it is placed again after every
                // change of text.
                PlaceLabel(control, *widget);
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                button->setText(ToQString(control.Caption()));
            }
            break;
        case forms::Property::Items:
            MirrorItems(control, *widget);
            // Rebuilding the rows clears the selection, so the index is set again afterwards.
            MirrorListIndex(control, *widget);
            break;
        case forms::Property::ListIndex:
            MirrorListIndex(control, *widget);
            break;
        case forms::Property::Value:
            MirrorValue(control, *widget);
            break;
        case forms::Property::Visible:
            widget->setVisible(control.Visible());
            break;
        case forms::Property::Enabled:
            widget->setEnabled(control.Enabled());
            break;
        case forms::Property::Geometry:
            if (control.Kind() == ControlKind::Label) {
                PlaceLabel(control, *widget);
            } else {
                // PixelRect turns the model's twips into pixels.
                widget->setGeometry(PixelRect(control));
            }
            break;
        case forms::Property::ForeColor:
        case forms::Property::BackColor:
            MirrorColors(control, *widget);
            break;
        case forms::Property::FontUnderline:
            // Fonts are applied to every kind except the web view; a label is then placed again,
            // because its caption width changes with the font.
            if (control.Kind() != ControlKind::WebView) {
                widget->setFont(ControlFont(control));
            }
            if (control.Kind() == ControlKind::Label) {
                PlaceLabel(control, *widget);
            }
            break;
        case forms::Property::ToolTipText:
            widget->setToolTip(ToQString(control.ToolTipText()));
            break;
        case forms::Property::Html:
            MirrorHtml(control);
            break;
        case forms::Property::MousePointer:
            if (control.Pointer() == forms::MousePointer::Link) {
                widget->setCursor(LinkCursor());
            } else {
                widget->unsetCursor();
            }
            break;
    }
}

void MainWindowView::PlaceLabel(forms::Control& control, QWidget& widget) {
    // Labels size themselves to their caption (the title labels are laid out that narrow),
    // which the model does not measure: the box grows to the right to show the whole caption.
    QRect box = PixelRect(control);
    // For example, with a model box 60 px wide and a caption 85 px wide, the widget is 85 px wide;
    // with a 40 px caption it stays 60 px. The height is never changed.
    const int captionWidth = widget.fontMetrics().horizontalAdvance(ToQString(control.Caption()));
    box.setWidth(std::max(box.width(), captionWidth));
    widget.setGeometry(box);
}

void MainWindowView::MirrorColors(forms::Control& control, QWidget& widget) {
    const QColor fore = ToQColor(control.ForeColor());
    const QColor back = ToQColor(control.BackColor());
    QPalette palette = widget.palette();
    switch (control.Kind()) {
        case ControlKind::TextBox:
        case ControlKind::ListBox:
        case ControlKind::ComboBox:
        case ControlKind::ListView:
            palette.setColor(QPalette::Text, fore);
            palette.setColor(QPalette::ButtonText, fore);
            palette.setColor(QPalette::Base, back);
            break;
        case ControlKind::Label:
            palette.setColor(QPalette::WindowText, fore);
            // A label left at a system back colour is drawn transparent, so the banner and the
            // buttons show through; one given a colour of its own fills with it.
            palette.setColor(QPalette::Window, back);
            // IsSystemColor decides between the two: a system colour leaves the label unfilled.
            widget.setAutoFillBackground(!forms::IsSystemColor(control.BackColor()));
            break;
        case ControlKind::PictureBox:
            palette.setColor(QPalette::Window, back);
            break;
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
            palette.setColor(QPalette::WindowText, fore);
            palette.setColor(QPalette::ButtonText, fore);
            // Buttons fill with their own background role (Button), not Window.
            palette.setColor(QPalette::Window, back);
            // The palette entry for the widget's own background role is set as well, so the fill
            // has the colour whatever that role is.
            palette.setColor(widget.backgroundRole(), back);
            widget.setAutoFillBackground(true);
            break;
        case ControlKind::Image:
        case ControlKind::WebView:
            // No palette is applied to images or web views.
            return;
    }
    widget.setPalette(palette);
}

void MainWindowView::MirrorItems(forms::Control& control, QWidget& widget) {
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        MirrorRows(*combo, static_cast<forms::ListBox&>(control).Items());
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        ListWidgetRows rows{*list};
        MirrorRows(rows, control.Kind() == ControlKind::ListView
                             ? static_cast<forms::ListView&>(control).Items()
                             : static_cast<forms::ListBox&>(control).Items());
    }
}

void MainWindowView::MirrorListIndex(forms::Control& control, QWidget& widget) {
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        // An index of -1 leaves the combo box with no current item.
        combo->setCurrentIndex(static_cast<forms::ListBox&>(control).ListIndex());
        return;
    }
    auto* list = qobject_cast<QListWidget*>(&widget);
    if (list == nullptr) {
        return;
    }
    const int index = control.Kind() == ControlKind::ListView
                          ? static_cast<forms::ListView&>(control).SelectedIndex()
                          : static_cast<forms::ListBox&>(control).ListIndex();
    // An index of -1, or one past the rows shown, removes both the selection and the current row
    // instead of keeping the old one.
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        list->setCurrentItem(nullptr);
        return;
    }
    list->setCurrentRow(index);
    // The chosen row is scrolled into view, as it would be if the user had picked it.
    list->scrollToItem(list->item(index));
}

void MainWindowView::MirrorValue(forms::Control& control, QWidget& widget) {
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (button == nullptr) {
        return;
    }
    // setChecked would otherwise raise toggled; the clicked connection is not involved, since
    // clicked comes only from the user.
    const QSignalBlocker blocker(button);
    if (control.Kind() == ControlKind::OptionButton) {
        button->setChecked(static_cast<forms::OptionButton&>(control).Value());
    } else if (control.Kind() == ControlKind::CheckBox) {
        // Any nonzero Value shows as checked.
        button->setChecked(static_cast<forms::CheckBox&>(control).Value() != 0);
    }
}

void MainWindowView::MirrorHtml(forms::Control& control) {
    auto* page = qobject_cast<WebPageView*>(WidgetOf(control));
    if (page == nullptr) {
        return;
    }
    auto& view = static_cast<forms::WebView&>(control);
    // The first report after the blank navigation is that navigation; every later one is a
    // page written in full.
    if (!page->BlankStarted()) {
        // Before the blank page has begun, the only thing mirrored is the request to start it;
        // Html set earlier is not written.
        if (view.BlankRequested()) {
            page->StartBlank();
        }
        return;
    }
    page->WritePage(view.Html());
}

void MainWindowView::MirrorWindow() {
    ModelScope scope(modelDepth_);
    setWindowTitle(ToQString(form_.Caption()));
    // The title is set even before the window has a size; the geometry waits until then.
    if (form_.Width() <= 0 || form_.Height() <= 0) {
        return;  // not sized yet (before Load)
    }
    const QSize client = ClientPixelSize(form_);
    // The user cannot drag the window below the minimum tracking size; a smaller size that
    // the model sets itself (the start size) stays as it is. Qt holds every resize to the
    // minimum, so the minimum never stands in the way of the model's size: the window would
    // take another size than the model's, and that would read as the user's.
    const QSize minimum = client.boundedTo(MinimumClientPixelSize(form_.Surroundings()));
    // The window is resized only when the model's size itself changed since last time, so a report
    // about the caption or the position does not undo the user's resize.
    if (form_.Width() != mirroredWidth_ || form_.Height() != mirroredHeight_) {
        mirroredWidth_ = form_.Width();
        mirroredHeight_ = form_.Height();
        if (size() != client) {
            // The minimum is lowered first, because Qt would otherwise hold the resize to the old
            // minimum.
            setMinimumSize(minimum.boundedTo(minimumSize()));
            resize(client);
        }
    }
    setMinimumSize(minimum);
    if (form_.Left() != mirroredLeft_ || form_.Top() != mirroredTop_) {
        mirroredLeft_ = form_.Left();
        mirroredTop_ = form_.Top();
        // The model's position is in twips and is turned into pixels.
        move(ToPixels(form_.Left()), ToPixels(form_.Top()));
    }
    if (form_.State() != mirroredState_) {
        mirroredState_ = form_.State();
        // Only the minimized and maximized flags are replaced; the window's other state flags stay
        // as they are.
        Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (form_.State() == forms::WindowState::Minimized) {
            states |= Qt::WindowMinimized;
        } else if (form_.State() == forms::WindowState::Maximized) {
            states |= Qt::WindowMaximized;
        }
        if (states != windowState()) {
            setWindowState(states);
        }
    }
}

void MainWindowView::MirrorFocus() {
    ModelScope scope(modelDepth_);
    forms::Control* focus = form_.Focus();
    QWidget* widget = focus != nullptr ? WidgetOf(*focus) : nullptr;
    // A widget that already has focus is left alone, so OnFocusChanged does not fire again for
    // nothing.
    if (widget != nullptr && !widget->hasFocus()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

// ---- User actions to the model -----------------------------------------------------------

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
    forms::Control* control = ControlOf(watched);
    if (control == nullptr) {
        // Widgets that are not registered, and every other kind of event, get Qt's default
        // treatment.
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The answer says whether Qt should see the event too: true means the model alone
            // handles it.
            return FilterMouse(*control, *static_cast<QWidget*>(watched),
                               *static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            return FilterKey(*control, *static_cast<QKeyEvent*>(event));
        default:
            return QWidget::eventFilter(watched, event);
    }
}

bool MainWindowView::FilterMouse(forms::Control& control, QWidget& widget, QMouseEvent& event) {
    const QPoint position = event.position().toPoint();
    // A mouse event counts once, for the control it was first delivered to; Qt hands events
    // that a widget leaves unused on to its parent, which may be a control as well.
    if (widget.childAt(position) != nullptr) {
        return false;
    }
    const bool passive = IsPassive(control);
    // List rows are chosen by the model (a click always raises Click), never by Qt itself.
    auto* listViewport =
        control.Kind() == ControlKind::ListBox && &widget != WidgetOf(control) ? &widget : nullptr;
    switch (event.type()) {
        case QEvent::MouseMove:
            if (control.MouseMove) {
                DeliverNow(control.MouseMove);
            }
            // Passive controls keep every move, while a ListBox viewport keeps moves with a button
            // held, so that Qt does not drag its selection along.
            return passive || (listViewport != nullptr && event.buttons() != Qt::NoButton);
        case QEvent::MouseButtonPress: {
            forms::MouseButton button{};
            if (!ToModelButton(event.button(), button)) {
                // Buttons the model does not know are still swallowed where Qt would otherwise act
                // on them.
                return passive || listViewport != nullptr;
            }
            if (control.MouseDown) {
                const int dragsBefore = dragsRequested_;
                DeliverNow([&control, button] { control.MouseDown(button); });
                // If MouseDown started a system move, the press is swallowed, so the widget under
                // it does not treat it as its own.
                if (dragsRequested_ != dragsBefore) {
                    return true;  // the press began a move of the window
                }
            }
            if (listViewport != nullptr) {
                auto* list = static_cast<QListWidget*>(WidgetOf(control));
                // indexAt answers -1 below the last row; the press is swallowed there too, so
                // clicking the empty part of a list changes nothing.
                const int row = list->indexAt(position).row();
                if (button == forms::MouseButton::Left && row >= 0) {
                    auto& box = static_cast<forms::ListBox&>(control);
                    DeliverNow([&box, row] {
                        if (row < box.ListCount()) {
                            box.UserSelect(row);
                        }
                    });
                }
                return true;
            }
            if (passive && button == forms::MouseButton::Left) {
                // A passive control remembers a left press, because its Click is raised only on
                // release.
                pressed_ = &control;
            }
            // Buttons, text boxes and other active widgets still get the press from Qt.
            return passive;
        }
        case QEvent::MouseButtonRelease:
            if (passive && event.button() == Qt::LeftButton && pressed_ == &control) {
                pressed_ = nullptr;
                // A click counts only when the left button goes up over the same control it went
                // down on, still inside its rectangle. For example, pressing on a label and
                // releasing outside it raises no Click.
                if (widget.rect().contains(position)) {
                    DeliverNow([&control] { control.UserClick(); });
                }
            }
            return passive || listViewport != nullptr;
        case QEvent::MouseButtonDblClick:
            if (control.DblClick) {
                DeliverNow(control.DblClick);
            }
            // Qt would treat the second press of a list as a new selection.
            return passive || IsListKind(control);
        default:
            return false;
    }
}

bool MainWindowView::FilterKey(forms::Control& control, QKeyEvent& event) {
    const int key = event.key();
    // Tab and Backtab are not passed to the model, so neither KeyDown nor KeyPress sees them.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        return false;  // moves the focus, as the window system does
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Return and Enter raise KeyDown and KeyPress with 13 each, and Qt never sees them, so a
        // line edit or list does not act on Enter itself.
        int keyCode = 13;
        if (control.KeyDown) {
            DeliverNow([&control, &keyCode] { control.KeyDown(keyCode); });
        }
        int keyAscii = 13;
        if (control.KeyPress) {
            DeliverNow([&control, &keyAscii] { control.KeyPress(keyAscii); });
        }
        return true;
    }
    // A key with no model code raises no KeyDown but may still type a character below.
    int keyCode = WindowsKeyCode(key);
    if (keyCode != 0 && control.KeyDown) {
        DeliverNow([&control, &keyCode] { control.KeyDown(keyCode); });
    }
    int keyAscii = TypedCharacter(event);
    if (keyAscii != 0 && control.KeyPress) {
        DeliverNow([&control, &keyAscii] { control.KeyPress(keyAscii); });
        // KeyPress handlers get the character by reference; a handler that sets it to 0 swallows
        // the key, so the widget does not type it.
        if (keyAscii == 0) {
            return true;  // the handler refused the character
        }
    }
    return false;
}

void MainWindowView::OnFocusChanged(QWidget* now) {
    // Focus that moves to a widget outside every control, or to the control the model already has,
    // changes nothing.
    forms::Control* control = ControlAround(now);
    if (control == nullptr || control == form_.Focus()) {
        return;
    }
    Deliver([this, control] {
        // Delivered late, the focus may have moved on meanwhile.
        if (ControlAround(QApplication::focusWidget()) == control) {
            form_.SetFocus(*control);
        }
    });
}

void MainWindowView::OnFocusWindowChanged(QWindow* window) {
    if (window == nullptr) {
        return;  // another program became active: coming back from it is no Activate
    }
    if (window != windowHandle()) {
        const QWidget* owner = nullptr;
        // Searches every top-level widget for the one that owns the window now focused; windows
        // that belong to no widget count as no form.
        for (const QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->windowHandle() == window) {
                owner = topLevel;
            }
        }
        // A focused window with the form property, meaning another window of the program, lets
        // this window raise Activate when it comes back. A message box or dialog without the
        // property does not.
        otherFormWasActive_ = owner != nullptr && owner->property(kFormProperty).toBool();
        return;
    }
    // The window activates when it first shows and when the user comes back to it from
    // another window of the program (not from a message box).
    const bool activate = !activatedOnce_ || otherFormWasActive_;
    activatedOnce_ = true;
    otherFormWasActive_ = false;
    if (activate) {
        Deliver([this] { form_.Activate(); });
    }
}

void MainWindowView::mouseMoveEvent(QMouseEvent* event) {
    // Only moves over the window's own background reach the form; moves over a control are raised
    // by the filter for that control.
    if (childAt(event->position().toPoint()) == nullptr && form_.MouseMove) {
        DeliverNow(form_.MouseMove);
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The resize is forwarded after Qt has handled it, so the widget's own size is already up to
    // date.
    ForwardUserSize(event->size());
}

void MainWindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Besides the model's own moves, moves while hidden, while minimized or before the model has a
    // size are ignored.
    if (modelDepth_ > 0 || !isVisible() || isMinimized() || form_.Width() <= 0) {
        return;  // the model's own move, or no user position to report
    }
    // A drag by the title bar or the banner: the model learns where the window now is.
    const int left = x() * forms::kTwipsPerPixel;
    const int top = y() * forms::kTwipsPerPixel;
    if (left != form_.Left() || top != form_.Top()) {
        // Recorded as mirrored, so that when the model reports this same position MirrorWindow
        // does not move the window to it again.
        mirroredLeft_ = left;
        mirroredTop_ = top;
        Deliver([this, left, top] { form_.UserMove(left, top); });
    }
}

void MainWindowView::ForwardUserSize(QSize client) {
    // The size that the model itself set is not sent back, and neither is any resize while
    // minimized.
    if (form_.Width() <= 0 || client == ClientPixelSize(form_) || isMinimized()) {
        return;  // the model's own size, shown
    }
    const forms::Desktop& desktop = form_.Surroundings();
    // The model's size includes the window frame, so the frame is added to the client size in
    // twips: a client area 400 px wide reports 400 × kTwipsPerPixel + FrameWidth.
    const int width = client.width() * forms::kTwipsPerPixel + desktop.FrameWidth;
    const int height = client.height() * forms::kTwipsPerPixel + desktop.FrameHeight;
    Deliver([this, width, height] { form_.UserResize(width, height); });
}

void MainWindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const forms::WindowState state = isMinimized()   ? forms::WindowState::Minimized
                                     : isMaximized() ? forms::WindowState::Maximized
                                                     : forms::WindowState::Normal;
    if (state != form_.State()) {
        // Recorded first, so that the model's report of this same state does not set it on the
        // window again.
        mirroredState_ = state;
        Deliver([this, state] { form_.SetState(state); });
    }
}

void MainWindowView::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    Deliver([this] { form_.Unload(); });
    event->accept();
}

void MainWindowView::Deliver(std::function<void()> action) {
    if (modelDepth_ > 0) {
        // The queued call goes through Deliver again, so if model code is still running by then it
        // is queued once more, until the depth is zero. Actions keep the order in which they were
        // queued.
        QMetaObject::invokeMethod(
            this, [this, action = std::move(action)]() mutable { Deliver(std::move(action)); },
            Qt::QueuedConnection);
        return;
    }
    RunAtBoundary(action);
}

bool MainWindowView::DeliverNow(std::function<void()> action) {
    // Input whose meaning depends on the moment, such as mouse and key events, is dropped rather
    // than run late; the answer says whether it ran.
    if (modelDepth_ > 0) {
        return false;
    }
    RunAtBoundary(action);
    return true;
}

void MainWindowView::RunAtBoundary(const std::function<void()>& action) {
    std::string failure;
    {
        // The scope closes before the message box opens, so the box's own events are handled
        // normally.
        ModelScope scope(modelDepth_);
        try {
            action();
        } catch (const store::QueryError& error) {
            // Query errors get a Chinese prefix, other standard exceptions show their own text,
            // and exceptions of any other type are not caught here.
            failure = std::string("查询失败：") + error.what();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        ReportFailure(failure);
    }
}

void MainWindowView::ReportFailure(const std::string& message) {
    // The box is modal and takes the window's caption as its title.
    QMessageBox::critical(this, ToQString(form_.Caption()), ToQString(message));
}

}  // namespace zemorix::desktop
