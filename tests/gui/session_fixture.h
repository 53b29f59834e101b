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

// Chinese text committed into `entry` as an input method commits it (QTest types ASCII only).
inline void Commit(QWidget* entry, const QString& text) {
    ASSERT_NE(entry, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(entry, &commit);
}

class SessionTest : public ::testing::Test {
  protected:
    // Starts the program, with `preferences` kept between runs when given, and waits until
    // its window is active and the blank page has loaded.
    void StartSession(DesktopPreferences* preferences = nullptr) {
        session_ = std::make_unique<DesktopSession>(
            QCoreApplication::applicationDirPath().toStdString(), preferences);
        ASSERT_TRUE(session_->Start(
            [](const std::string& message) { ADD_FAILURE() << "start-up failed: " << message; }));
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
    QString PageText() {
        return PageValue("document.body ? document.body.innerText : ''").toString();
    }
    bool PageShows(const QString& part) {
        return QTest::qWaitFor([&] { return PageText().contains(part); }, kPatienceMs);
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
    void Screenshot(const char* name) {
        const QString folder = qEnvironmentVariable("ZEMORIX_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QTest::qWait(500);  // the engine paints the page it has laid out
            EXPECT_TRUE(View().grab().save(QDir(folder).filePath(name)));
        }
    }

    std::unique_ptr<DesktopSession> session_;
};

}  // namespace zemorix::desktop
