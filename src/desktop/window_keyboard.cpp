/*
 * Gives one window its keyboard commands: each command's keys become window-wide shortcuts on the
 * host widget that run the command through its slot in `commands_`. Attach, called once, binds
 * access keys to navigation entries in screen order, the model's window shortcuts, the catalogue
 * commands (those for the page only when the window has a web view), quit, and close for dialogs.
 * An application-wide event filter claims a command's key before the focused widget can use it,
 * and keeps the find bar at the page's bottom-right corner. The find bar is made on first use.
 */
#include "desktop/window_keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <algorithm>

#include "app/command_catalogue.h"
#include "desktop/control_kinds.h"
#include "desktop/find_bar.h"
#include "desktop/page_menu.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "forms/tab_order.h"
#include "forms/window.h"

namespace zemorix::desktop {
namespace {

QKeySequence Key(const std::string& portable) {
    // Catalogue keys are in Qt's portable text form, so they parse the same under any locale.
    return QKeySequence(QString::fromStdString(portable), QKeySequence::PortableText);
}

QList<QKeySequence> Keys(std::initializer_list<std::string> portable) {
    QList<QKeySequence> keys;
    for (const std::string& text : portable) {
        keys.push_back(Key(text));
    }
    return keys;
}

// A text box, or a combo box whose text the user may type.
bool IsEntry(const forms::Control& control) {
    return AdapterOf(control).TakesTyping(control);
}

}  // namespace

WindowKeyboard::WindowKeyboard(KeyboardHost& view, UserActions& actions, WindowMirror& mirror)
    : view_(view), actions_(actions), mirror_(mirror) {}

WindowKeyboard::~WindowKeyboard() = default;

void WindowKeyboard::Add(QList<QKeySequence> keys, std::function<void()> action) {
    for (const QKeySequence& key : keys) {
        // The shortcut is a child of the host widget and goes with it.
        auto* shortcut = new QShortcut(key, &view_.Widget());
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        // `index` is the size before the push below, so it is the slot this command is about to
        // fill.
        connect(shortcut, &QShortcut::activated, this, [this, index = commands_.size()] {
            // The action may open a modal window: a copy outlives a change of the list.
            const std::function<void()> action = commands_[index].action;
            action();
        });
    }
    // Pushed after the connections so the captured index matches this element.
    commands_.push_back({std::move(keys), std::move(action)});
}

void WindowKeyboard::Bind(std::string_view name, std::function<void()> action) {
    const app::CommandRecord& record = app::CommandNamed(name);
    QList<QKeySequence> keys;
    // Main keys come first, so the menu shows a command's first main key, or its first alternative
    // key when it has no main one.
    for (const std::vector<std::string>* list : {&record.keys, &record.alsoKeys}) {
        for (const std::string& key : *list) {
            keys.push_back(Key(key));
        }
    }
    // Only a titled command with at least one key is listed for the page menu.
    if (!record.title.empty() && !keys.isEmpty()) {
        viewCommands_.push_back({record.name, keys.constFirst().toString(QKeySequence::NativeText),
                                 QString::fromStdString(record.title), action});
    }
    Add(std::move(keys), std::move(action));
}

std::vector<WindowKeyboard::MenuCommand> WindowKeyboard::ModelCommands() const {
    std::vector<MenuCommand> listed;
    // Keys are shown as the model wrote them, not parsed.
    for (const forms::Shortcut& shortcut : view_.Window().Shortcuts) {
        listed.push_back({shortcut.name, QString::fromStdString(shortcut.keys),
                          QString::fromStdString(shortcut.title),
                          [this, action = shortcut.action] { actions_.DeliverNow(action); }});
    }
    return listed;
}

void WindowKeyboard::Attach() {
    navigation_ = NavigationEntries();
    const std::vector<std::string>& entryKeys =
        app::CommandNamed(app::command::kNavigationEntry).keys;
    // Entries and keys pair by position: five entries and three keys give keys to the first three
    // entries only.
    for (size_t i = 0; i < navigation_.size() && i < entryKeys.size(); ++i) {
        forms::Control* entry = navigation_[i];
        // AccessKeyOf reads `navigation_`, so it must be filled before this loop.
        Add({AccessKeyOf(*entry)},
            [this, entry] { actions_.DeliverNow([entry] { entry->UserClick(); }); });
    }
    // The window's own commands (the prescription check's Ctrl+R) run in the model.
    for (const forms::Shortcut& shortcut : view_.Window().Shortcuts) {
        Add(Keys({shortcut.keys.c_str()}),
            [this, action = shortcut.action] { actions_.DeliverNow(action); });
    }
    Bind(app::command::kFocusSearch, [this] { FocusSearchEntry(); });
    // Page commands need a web view; the filter on it follows its resizes and moves for the find
    // bar.
    if (view_.WebBrowser() != nullptr) {
        view_.WebBrowser()->installEventFilter(this);
        Bind(app::command::kFind, [this] { OpenFindBar(); });
        Bind(app::command::kFindNext, [this] { FindAgain(false); });
        Bind(app::command::kFindPrevious, [this] { FindAgain(true); });
        Bind(app::command::kZoomIn, [this] { ZoomBy(1); });
        Bind(app::command::kZoomOut, [this] { ZoomBy(-1); });
        Bind(app::command::kResetZoom, [this] { ResetZoom(); });
        Bind(app::command::kCopy, [this] { Copy(); });
        Bind(app::command::kSelectAll, [this] { SelectAll(); });
        // The same commands at a right click on the page.
        new PageMenu(
            *view_.WebBrowser(), [this] { OpenFindBar(); },
            [this]() -> const std::vector<MenuCommand>& { return viewCommands_; });
    }
    // Closes every visible main window, whichever window's key was pressed.
    Bind(app::command::kQuit, [] {
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<KeyboardHost*>(topLevel);
            if (window != nullptr && window->Role() == WindowRole::Main && topLevel->isVisible()) {
                topLevel->close();
            }
        }
    });
    if (view_.Role() == WindowRole::Dialog) {
        Bind(app::command::kCloseWindow, [this] { view_.Widget().close(); });
    }
    // A command's key goes to the command even where the focused widget has a use of its own
    // for it (a line edit's Ctrl+K): it is never typed, nor a key for the model.
    qApp->installEventFilter(this);
}

std::vector<forms::Control*> WindowKeyboard::NavigationEntries() const {
    std::vector<forms::Control*> entries;
    for (forms::Control* control : view_.Window().Controls()) {
        if (AdapterOf(*control).IsCaptionButton(*control)) {
            entries.push_back(control);
        }
    }
    return forms::InScreenOrder(entries);
}

QKeySequence WindowKeyboard::AccessKeyOf(const forms::Control& control) const {
    const auto at = std::find(navigation_.begin(), navigation_.end(), &control);
    const std::vector<std::string>& entryKeys =
        app::CommandNamed(app::command::kNavigationEntry).keys;
    // At the end `index` equals the entry count; the check below covers that case too.
    const auto index = static_cast<size_t>(at - navigation_.begin());
    if (at == navigation_.end() || index >= entryKeys.size()) {
        return {};
    }
    return Key(entryKeys[index]);
}

QString WindowKeyboard::ToolTipWithKey(const forms::Control& control, const QString& text) const {
    const QKeySequence key = AccessKeyOf(control);
    if (key.isEmpty()) {
        return text;
    }
    const QString name = key.toString(QKeySequence::NativeText);
    // Text "搜索" with key Alt+1 gives "搜索（Alt+1）"; empty text gives just "Alt+1".
    return text.isEmpty() ? name : text + QStringLiteral("（") + name + QStringLiteral("）");
}

void WindowKeyboard::Copy() {
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box copies through its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->lineEdit()) {
        focus = combo->lineEdit();
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        line->copy();
        return;
    }
    if (auto* list = qobject_cast<RowList*>(focus)) {
        // The chosen row of a list, as its text.
        if (list->currentRow() >= 0) {
            QGuiApplication::clipboard()->setText(list->itemText(list->currentRow()));
        }
        return;
    }
    // Any other focus copies the page's selection; Copy is bound only when there is a web view.
    view_.WebBrowser()->page()->triggerAction(QWebEnginePage::Copy);
}

void WindowKeyboard::SelectAll() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->lineEdit()) {
        focus = combo->lineEdit();
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        line->selectAll();
        return;
    }
    view_.WebBrowser()->page()->triggerAction(QWebEnginePage::SelectAll);
}

void WindowKeyboard::FocusSearchEntry() {
    // The first entry that Tab visits.
    QWidget* entry = nullptr;
    for (forms::Control* stop : forms::TabRing(view_.Window())) {
        // Entries without a widget are passed over, and the loop goes on to the next entry.
        if (IsEntry(*stop) && (entry = view_.StopWidget(*stop)) != nullptr) {
            break;
        }
    }
    if (entry == nullptr) {
        return;
    }
    // The selection below lets typing replace the whole search text.
    entry->setFocus(Qt::ShortcutFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(entry)) {
        line->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(entry); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
}

void WindowKeyboard::OpenFindBar() {
    if (view_.WebBrowser() == nullptr) {
        return;
    }
    if (findBar_ == nullptr) {
        // Made when first asked for: its entry costs a few milliseconds that the window's
        // first frame is better without.
        findBar_ = new FindBar(&view_.Widget());
        connect(findBar_, &FindBar::FindRequested, this,
                [this](const QString& text, bool backward) { Find(text, backward); });
        connect(findBar_, &FindBar::Closed, this, [this] { CloseFindBar(); });
    }
    // Placed before it opens, so it first shows at the right corner.
    PlaceFindBar();
    findBar_->Open();
    // Reopening with earlier text searches forward at once.
    if (!findBar_->Text().isEmpty()) {
        Find(findBar_->Text(), false);
    }
}

void WindowKeyboard::PlaceFindBar() {
    WebPageView* page = view_.WebBrowser();
    if (findBar_ == nullptr || page == nullptr) {
        return;
    }
    const QRect area(page->mapTo(&view_.Widget(), QPoint(0, 0)), page->size());
    const int height = findBar_->sizeHint().height();
    // Width is the larger of the hint and 360, but never wider than the page: a 300 hint on an 800
    // page gives 360, and on a 320 page gives 320.
    const int width = std::min(area.width(), std::max(findBar_->sizeHint().width(), 360));
    // QRect's right and bottom are the last pixel, hence the +1 for a flush corner.
    findBar_->setGeometry(area.right() + 1 - width, area.bottom() + 1 - height, width, height);
}

void WindowKeyboard::FindAgain(bool backward) {
    // With no bar shown or no text, the find keys open the bar instead of searching.
    if (findBar_ == nullptr || findBar_->isHidden() || findBar_->Text().isEmpty()) {
        OpenFindBar();
        return;
    }
    Find(findBar_->Text(), backward);
}

void WindowKeyboard::Find(const QString& text, bool backward) {
    WebPageView* page = view_.WebBrowser();
    if (page == nullptr) {
        return;
    }
    // The result comes back later; the QPointer drops it if the bar is gone by then.
    const QPointer<FindBar> bar = findBar_;
    page->page()->findText(text,
                           backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                           [bar](const QWebEngineFindTextResult& result) {
                               if (bar != nullptr) {
                                   bar->ShowResult(result.activeMatch(), result.numberOfMatches());
                               }
                           });
}

void WindowKeyboard::CloseFindBar() {
    if (WebPageView* page = view_.WebBrowser()) {
        // An empty search clears the page's highlighted matches.
        page->page()->findText(QString());
    }
    // Back to where the model has the focus.
    mirror_.MirrorFocus();
}

void WindowKeyboard::ZoomBy(int steps) {
    if (WebPageView* page = view_.WebBrowser()) {
        page->SetZoom(WebPageView::ZoomStep(page->Zoom(), steps));
    }
}

void WindowKeyboard::ResetZoom() {
    if (WebPageView* page = view_.WebBrowser()) {
        page->SetZoom(1.0);
    }
}

bool WindowKeyboard::IsCommandKey(const QKeyEvent& event) const {
    // Both the key as pressed and the key without Shift are compared with each command's keys.
    const QKeySequence pressed(event.keyCombination());
    // Ctrl++ is typed with Shift on most keyboards.
    const QKeySequence unshifted(
        QKeyCombination(event.modifiers() & ~Qt::ShiftModifier, static_cast<Qt::Key>(event.key())));
    for (const Command& command : commands_) {
        for (const QKeySequence& key : command.keys) {
            if (key == pressed || key == unshifted) {
                return true;
            }
        }
    }
    return false;
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.WebBrowser() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (findBar_ != nullptr && findBar_->isVisible()) {
            PlaceFindBar();
        }
        return false;
    }
    // Only a widget's shortcut override is claimed; every other event passes on unchanged.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // Other windows, and the find bar's own entry, keep their keys.
    if (widget->window() != &view_.Widget() ||
        (findBar_ != nullptr && findBar_->isAncestorOf(widget))) {
        return false;
    }
    // Ignoring the override, and stopping it here, means the widget does not take the key, so the
    // shortcut for it fires.
    if (IsCommandKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return false;
}

}  // namespace zemorix::desktop
