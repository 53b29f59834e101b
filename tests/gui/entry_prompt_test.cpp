// The search entry as a user of a pinyin input method meets it: the prompt is the entry's
// placeholder, so whatever is typed or committed shows at once, and the model keeps the
// prompt's state as its handlers set it.
#define QTEST_QPA_MOUSE_HANDLING
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>

#include "desktop/row_list.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class EntryPromptTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }
    QLineEdit& Entry() { return WidgetOf<QLineEdit>(Form().Text1); }
    QString Placeholder() { return Entry().placeholderText(); }
    // What an input method sends: text being composed, or text committed.
    void Compose(const QString& preedit) {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(&Entry(), &event);
    }
    void Commit(const QString& text) { desktop::Commit(&Entry(), text); }
};

TEST_F(EntryPromptTest, PromptShowsInTheEntryAndFollowsTheModel) {
    const QString searchPrompt = QStringLiteral("请输入疾病名、药品名、或症状搜索");
    // At start the focus is in the entry and the prompt shows in it, as its placeholder.
    ASSERT_TRUE(Entry().hasFocus());
    EXPECT_TRUE(Form().Text11.Visible());
    EXPECT_EQ(Placeholder(), searchPrompt);

    // Typing shows the text; the model's prompt stays as its handlers left it.
    QTest::keyClicks(&Entry(), "yfx");
    EXPECT_EQ(Entry().text(), "yfx");
    EXPECT_TRUE(Form().Text11.Visible());
    Entry().selectAll();
    QTest::keyClick(&Entry(), Qt::Key_Backspace);
    EXPECT_EQ(Form().Text1.Text(), "");

    // A click into the entry lands on the prompt, which gives way (Text11 GotFocus).
    QTest::mouseClick(&Entry(), Qt::LeftButton);
    EXPECT_FALSE(Form().Text11.Visible());
    EXPECT_EQ(Form().Focus(), &Form().Text1);
    EXPECT_TRUE(Placeholder().isEmpty());

    // Leaving the empty entry brings it back (Text1 LostFocus); a module changes its words.
    QTest::keyClick(&Entry(), Qt::Key_Tab);
    EXPECT_NE(Form().Focus(), &Form().Text1);
    EXPECT_TRUE(Form().Text11.Visible());
    EXPECT_EQ(Placeholder(), searchPrompt);
    Press(Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(Placeholder(), QStringLiteral("输入关键字搜索用药信息"));

    // Tabbing into the entry reaches it through the prompt as well.
    for (int i = 0; i < 20 && !Entry().hasFocus(); ++i) {
        Press(Qt::Key_Tab);
    }
    ASSERT_TRUE(Entry().hasFocus());
    EXPECT_FALSE(Form().Text11.Visible());
    EXPECT_EQ(Form().Focus(), &Form().Text1);
}

// Pinyin composed in an input method (fcitx5, IBus) is not text yet; what it commits is, and
// fills the suggestions at once, as typed pinyin initials do.
TEST_F(EntryPromptTest, TextCommittedByAnInputMethodFillsTheSuggestions) {
    auto& suggestions = WidgetOf<RowList>(Form().List1);
    Compose("yuanfaxing");
    EXPECT_EQ(Form().Text1.Text(), "");
    EXPECT_EQ(Form().List1.ListCount(), 0);

    QElapsedTimer filling;
    filling.start();
    Commit(QStringLiteral("原发性"));
    const qint64 committedMs = filling.elapsed();
    EXPECT_EQ(Entry().text(), QStringLiteral("原发性"));
    EXPECT_EQ(Form().Text1.Text(), "原发性");
    ASSERT_GT(Form().List1.ListCount(), 0);
    ASSERT_EQ(suggestions.count(), Form().List1.ListCount());
    for (int i = 0; i < suggestions.count(); ++i) {
        EXPECT_TRUE(suggestions.itemText(i).startsWith(QStringLiteral("原发性")))
            << suggestions.itemText(i).toStdString();
    }
    EXPECT_TRUE(suggestions.isVisible());

    // Pinyin initials, committed letter by letter as an input method in Latin mode does.
    Entry().selectAll();
    Commit("y");
    Commit("f");
    Commit("x");
    EXPECT_EQ(Form().Text1.Text(), "yfx");
    ASSERT_GT(suggestions.count(), 0);
    EXPECT_EQ(suggestions.count(), Form().List1.ListCount());
    EXPECT_EQ(suggestions.itemText(0), QStringLiteral("原发性高血压"));
    RecordProperty("commit_to_filled_list_ms", static_cast<int>(committedMs));
}

}  // namespace
}  // namespace zemorix::desktop
