#pragma once

// The real main window of the program on the databases in the program folder, for the tests of
// what the desktop adds to it: the keyboard, the page's safety and the desktop's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "desktop/desktop_preferences.h"
#include "desktop/desktop_session.h"
#include "desktop/web_page_view.h"

namespace zemorix::desktop {

inline constexpr int kPatienceMs = 20000;

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The folder of the test program, where the build puts the sample databases (DB/, KVXQ/).
inline QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

// Twips to pixels, 15 to the pixel, rounded.
inline int Pixels(int twips) {
    return (twips + 7) / 15;
}

// Runs `script` in the page's program world and waits for its value.
inline std::optional<QVariant> Evaluate(WebPageView& view, const QString& script) {
    // The callback may outlive a wait that gave up.
    auto result = std::make_shared<std::optional<QVariant>>();
    view.RunProgramScript(script, [result](const QVariant& value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, kPatienceMs)) {
        return std::nullopt;
    }
    return *result;
}

// The text of a page as the engine shows it ("" when the page does not answer).
inline QString PageTextOf(WebPageView& page) {
    return Evaluate(page, "document.body ? document.body.innerText : ''")
        .value_or(QVariant())
        .toString();
}
inline bool PageShowsIn(WebPageView& page, const QString& part) {
    return QTest::qWaitFor([&] { return PageTextOf(page).contains(part); }, kPatienceMs);
}

// With ZEMORIX_SCREENSHOT_DIR set, saves `window` there as `name`.
inline void SaveScreenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("ZEMORIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(500);  // the engine paints the page it has laid out
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
    }
}

// Chinese text committed into `entry` as an input method commits it (QTest types ASCII only).
inline void Commit(QWidget* entry, const QString& text) {
    ASSERT_NE(entry, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(entry, &commit);
}

// A point of `widget` that no child covers.
inline std::optional<QPoint> BarePoint(const QWidget& widget) {
    for (int y = 2; y < widget.height(); y += 2) {
        for (int x = 2; x < widget.width(); x += 2) {
            if (widget.childAt(x, y) == nullptr) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

class SessionTest : public ::testing::Test {
  protected:
    // Starts the program, with `preferences` kept between runs when given, and waits until
    // its window is active and the blank page has loaded.
    void StartSession(DesktopPreferences* preferences = nullptr) {
        StartHidden(preferences);
        ShowAndWait();
    }
    // The same in two steps: started (the blank page asked for), then shown.
    void StartHidden(DesktopPreferences* preferences = nullptr) {
        session_ = std::make_unique<DesktopSession>(ProgramFolder().toStdString(), preferences);
        ASSERT_TRUE(session_->Start(
            [](const std::string& message) { ADD_FAILURE() << "start-up failed: " << message; }));
    }
    void ShowAndWait() {
        session_->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View(), kPatienceMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Page().BlankLoaded(); }, kPatienceMs));
    }

    shell::Form1& Form() { return session_->Form(); }
    MainWindowView& View() { return session_->View(); }
    WebPageView& Page() { return *View().WebBrowser(); }
    template <typename Widget = QWidget>
    Widget& WidgetOf(const forms::Control& control) {
        auto* widget = qobject_cast<Widget*>(View().WidgetOf(control));
        EXPECT_NE(widget, nullptr) << control.Name();
        return *widget;
    }

    QVariant PageValue(const QString& script) {
        return Evaluate(Page(), script).value_or(QVariant());
    }
    QString PageText() { return PageTextOf(Page()); }
    bool PageShows(const QString& part) { return PageShowsIn(Page(), part); }
    // Waits until the page's text is `expected`; returns the text last read.
    QString WaitForPageText(const QString& expected) {
        QString text;
        (void)QTest::qWaitFor(
            [&] {
                text = PageText();
                return text == expected;
            },
            kPatienceMs);
        return text;
    }

    // A key pressed where the focus is, as the keyboard delivers it (a window that has just
    // come back to the front gets its focus first).
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, kPatienceMs);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus";
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }

    // With ZEMORIX_SCREENSHOT_DIR set, saves the window there as `name`.
    void Screenshot(const char* name) { SaveScreenshot(View(), name); }

    std::unique_ptr<DesktopSession> session_;
};

}  // namespace zemorix::desktop
