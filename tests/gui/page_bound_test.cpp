// The page area always shows the page of the record named on screen: a page too big or too deep
// for the engine gives way to a short notice, a write the engine cannot finish in time is given
// up with its renderer, and the next page shows as usual. Text pasted into an entry loses its
// control characters before a handler sees it.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <csignal>
#include <string>

#include "compat/form2.h"
#include "modal_dialog.h"
#include "session_fixture.h"
#include "special/form3.h"

namespace zemorix::desktop {
namespace {

class PageBoundTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    // Shows `html` and then an ordinary page; the ordinary page must show at once.
    void ExpectNextPageShows() {
        QElapsedTimer clock;
        clock.start();
        Form().ShowHtmlPage(Form().WebBrowser1, "<p>下一页的内容</p>");
        EXPECT_EQ(WaitForPageText(QStringLiteral("下一页的内容")), QStringLiteral("下一页的内容"));
        EXPECT_LT(clock.elapsed(), 10000);
    }
};

TEST_F(PageBoundTest, PagesBeyondTheBoundsShowANoticeAndTheNextPageShows) {
    std::string nested;
    for (int i = 0; i < 100000; ++i) {
        nested += "<div>";
    }
    nested += "深处";
    std::string huge = "<p>";
    while (huge.size() < (30u << 20)) {
        huge += "很长的概述文字。";
    }
    const struct {
        const char* name;
        std::string page;
        QString notice;
    } cases[] = {
        {"100,000 nested elements", nested, QStringLiteral("此页的层次太深")},
        {"30 MB", huge, QStringLiteral("此页内容太大")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form().ShowHtmlPage(Form().WebBrowser1, "<p>前一页</p>");
        ASSERT_TRUE(PageShows(QStringLiteral("前一页")));
        Form().ShowHtmlPage(Form().WebBrowser1, c.page);
        EXPECT_TRUE(PageShows(c.notice));
        EXPECT_FALSE(PageText().contains(QStringLiteral("前一页")));
        ExpectNextPageShows();
    }
}

// Pages within the bounds show as written, however deep or long. (The time bound is another
// matter: on a busy machine a 7 MB page may take longer than it allows.)
TEST_F(PageBoundTest, PagesWithinTheBoundsShowAsWritten) {
    Page().SetLayoutBound(120000);
    std::string deep;
    for (int i = 0; i < 4000; ++i) {
        deep += "<div>";
    }
    deep += "四千层";
    std::string long_ = "<p>";
    while (long_.size() < (7u << 20)) {
        long_ += "七兆字节的文字。";
    }
    long_ += "结尾";
    for (const auto& [page, part] :
         {std::pair{deep, QStringLiteral("四千层")}, std::pair{long_, QStringLiteral("结尾")}}) {
        Form().ShowHtmlPage(Form().WebBrowser1, page);
        EXPECT_TRUE(PageShows(part));
        EXPECT_FALSE(PageText().contains(QStringLiteral("无法显示")));
    }
}

TEST_F(PageBoundTest, AWriteNotDoneInTimeGivesWayToANoticeInAFreshRenderer) {
    const qint64 renderer = Page().page()->renderProcessPid();
    // No write can report back within a millisecond: the view gives it up.
    Page().SetLayoutBound(1);
    Form().ShowHtmlPage(Form().WebBrowser1, "<p>来不及显示的页</p>");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Page().page()->renderProcessPid() != renderer && Page().BlankLoaded(); },
        kPatienceMs));
    EXPECT_TRUE(PageShows(QStringLiteral("秒内没有显示出来")));
    EXPECT_NE(Page().page()->renderProcessPid(), renderer);
    Screenshot("page-notice.png");
    Page().SetLayoutBound(4000);
    ExpectNextPageShows();
}

// A renderer that keeps ending (as under a memory limit) is given up after a few starts with a
// Chinese note in the page area, not started again and again; the user's retry brings the page.
TEST_F(PageBoundTest, ARendererThatKeepsEndingIsGivenUpWithANote) {
    Form().ShowHtmlPage(Form().WebBrowser1, "<p>要显示的页</p>");
    ASSERT_TRUE(PageShows(QStringLiteral("要显示的页")));
    for (int end = 0; end < WebPageView::kMostRendererEnds; ++end) {
        const qint64 renderer = Page().page()->renderProcessPid();
        ASSERT_GT(renderer, 0) << "end " << end;
        ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Page().GaveUpRenderer() ||
                       (Page().BlankLoaded() && Page().page()->renderProcessPid() != renderer);
            },
            kPatienceMs))
            << "end " << end;
    }
    EXPECT_TRUE(Page().GaveUpRenderer());
    const auto* note = Page().findChild<QLabel*>(QStringLiteral("rendererGivenUp"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("页面无法显示")));
    // No renderer is started behind the note.
    QTest::qWait(3000);
    EXPECT_FALSE(Page().BlankLoaded());
    Screenshot("renderer-given-up.png");
    Page().RetryRenderer();
    EXPECT_TRUE(PageShows(QStringLiteral("要显示的页")));
    EXPECT_FALSE(note->isVisible());
}

TEST_F(PageBoundTest, OnlyTheLastOfPagesWrittenInARowShows) {
    for (int i = 0; i < 20; ++i) {
        Form().ShowHtmlPage(Form().WebBrowser1, "<p>第 " + std::to_string(i) + " 页</p>");
    }
    EXPECT_EQ(WaitForPageText(QStringLiteral("第 19 页")), QStringLiteral("第 19 页"));
}

// A NUL (and any other control character) pasted into an entry of each window is dropped: the
// entry and the model hold the text without it, and the query runs on it.
TEST_F(PageBoundTest, PastedControlCharactersAreDroppedInEveryWindow) {
    const QString pasted = QStringLiteral("感") + QChar(0) + QStringLiteral("冒") + QChar(0x1B);
    const auto paste = [&](QWidget* widget) {
        auto* entry = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(entry, nullptr);
        QApplication::clipboard()->setText(pasted);
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(entry->text(), QStringLiteral("感冒"));
    };
    // No failure box comes up: the queries run on the text without the NUL.
    const std::vector<QString> boxes = MessageBoxesDuring([&] {
        paste(View().WidgetOf(Form().Text1));
        EXPECT_EQ(Form().Text1.Text(), "感冒");
        QTest::qWait(300);
    });
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

    const auto open = [&](forms::Label& label, const std::function<void(WindowView&)>& whileOpen) {
        EXPECT_TRUE(
            WithModalDialog([&] { QTest::mouseClick(View().WidgetOf(label), Qt::LeftButton); },
                            whileOpen, kPatienceMs));
    };
    open(Form().Label5, [&](WindowView& dialog) {
        auto& form2 = dynamic_cast<compat::Form2&>(dialog.Window());
        paste(dialog.WidgetOf(form2.Text2));
        EXPECT_EQ(form2.Text2.Text(), "感冒");
    });
    open(Form().Label6, [&](WindowView& dialog) {
        auto& form3 = dynamic_cast<special::Form3&>(dialog.Window());
        paste(dialog.WidgetOf(form3.Text1));
        EXPECT_EQ(form3.Text1.Text(), "感冒");
    });
}

}  // namespace
}  // namespace zemorix::desktop
