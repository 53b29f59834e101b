// The view of any window, on windows of the test's own: one with a control of each kind the
// program's windows use, and a second one that the first shows modally.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/chosen_length.h"
#include "desktop/delivery_boundary.h"
#include "desktop/modal_dialog_host.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "desktop/window_view.h"
#include "forms/list_box.h"
#include "forms/simple_controls.h"
#include "forms/text_box.h"
#include "forms/web_view.h"
#include "modal_dialog.h"
#include "session_fixture.h"
#include "store/store_error.h"

namespace zemorix::desktop {
namespace {

int Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// A window with a drag handle holding a title, an entry, a list, a link and a web view. Its
// events go to a log shared with the other test window.
class SketchWindow : public forms::Window {
  public:
    SketchWindow(forms::Desktop& desktop, std::vector<std::string>& log, std::string name,
                 std::string caption, int width, int height)
        : forms::Window(std::move(name), desktop), log_(log), width_(width), height_(height) {
        SetCaption(std::move(caption));
        Handle.Move(0, 0, width - 120, 720);
        Handle.SetBackColor(forms::Rgb(44, 147, 252));
        Title.Move(240, 240, 1200, 240);
        Title.SetCaption("标题");
        Entry.Move(240, 960, 4215, 375);
        Open.Move(4680, 960, 600, 240);
        Open.SetCaption("打开");
        Open.SetPointer(forms::MousePointer::Link);
        Rows.Move(240, 1440, 4215, 1200);
        for (const char* row : {"甲", "乙", "丙"}) {
            Rows.AddItem(row);
        }
        Page.Move(240, 2760, width - 600, height - 3700);

        Handle.MouseDown = [this](forms::MouseButton button) {
            if (button == forms::MouseButton::Left) {
                BeginUserDrag();
            }
        };
        Title.Click = [this] { Log("Title.Click"); };
        Entry.Change = [this] { Log("Entry=" + Entry.Text()); };
        Rows.Click = [this] { Log("Rows.Click=" + std::to_string(Rows.ListIndex())); };
    }

    void Load() override {
        Log("Load");
        Resize(width_, height_);
        CenterOnScreen();
        Entry.SetText("");
        Page.NavigateBlank();
    }
    void Activate() override {
        Log("Activate");
        SetFocus(Entry);
    }
    void Unload() override {
        Log("Unload");
        if (AlsoUnload) {
            AlsoUnload();
        }
        SetVisible(false);
    }
    void Log(const std::string& entry) { log_.push_back(Name() + "." + entry); }

    forms::PictureBox Handle{*this, "Picture1"};
    forms::Label Title{*this, "Label1", &Handle};
    forms::TextBox Entry{*this, "Text1"};
    forms::Label Open{*this, "Label2"};
    forms::ListBox Rows{*this, "List1"};
    forms::WebView Page{*this, "WebBrowser1"};
    std::function<void()> AlsoUnload;

  private:
    std::vector<std::string>& log_;
    int width_;
    int height_;
};

forms::Screen QtScreen() {
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    return {geometry.width() * forms::kTwipsPerPixel, geometry.height() * forms::kTwipsPerPixel};
}

bool WaitForPageText(WebPageView& page, const QString& expected) {
    return QTest::qWaitFor([&] { return PageTextOf(page) == expected; }, kPatienceMs);
}

class WindowViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desktop_.screen = QtScreen();
        desktop_.modalHost = &host_;
        main_.Open.Click = [this] {
            main_.Log("Open.Click");
            dialog_.ShowModal([this] { main_.Log("continued"); });
        };
        // As the main window does: closing it unloads the windows it has open.
        main_.AlsoUnload = [this] {
            if (dialog_.Visible()) {
                dialog_.Unload();
            }
        };
        view_ = std::make_unique<WindowView>(main_, boundary_);
        view_->RunModel([this] {
            main_.Load();
            main_.SetVisible(true);
        });
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get(), kPatienceMs));
    }
    void TearDown() override { view_.reset(); }

    // Clicks the main window's link that opens the dialog and runs `whileOpen` on the dialog
    // while it is open.
    void WithDialog(const std::function<void(WindowView&)>& whileOpen) {
        EXPECT_TRUE(
            WithModalDialog([&] { QTest::mouseClick(view_->WidgetOf(main_.Open), Qt::LeftButton); },
                            whileOpen, kPatienceMs))
            << "the dialog did not show";
    }

    DeliveryBoundary boundary_;
    ModalDialogHost host_{boundary_};
    forms::Desktop desktop_;
    std::vector<std::string> log_;
    SketchWindow main_{desktop_, log_, "Main", "主窗口", 9000, 7500};
    SketchWindow dialog_{desktop_, log_, "Dialog", "对话窗口", 7200, 6000};
    std::unique_ptr<WindowView> view_;
};

TEST(ChosenLength, GivesBackTheModelsTwipsForThePixelsThatShowThem) {
    struct Case {
        const char* name;
        int frame;
        std::optional<int> chosen;
        int pixels;
        int twips;
    };
    const Case cases[] = {
        {"the chosen width at its pixels", 120, 12136, 801, 12136},
        {"one pixel less", 120, 12136, 800, 12120},
        {"one pixel more", 120, 12136, 802, 12150},
        {"no choice made", 120, std::nullopt, 801, 12135},
        {"a centred left", 0, 3532, 235, 3532},
        {"a left off the screen", 0, -68, -5, -68},
        {"another left", 0, -68, 0, 0},
    };
    for (const Case& c : cases) {
        ChosenLength length(c.frame);
        if (c.chosen) {
            length.Choose(*c.chosen);
        }
        EXPECT_EQ(length.Twips(c.pixels), c.twips) << c.name;
    }
}

// A handler that refills a list row by row, twice, and chooses a row: the view shows the rows
// and the choice it ended with as soon as the click has returned, and the rows it counted on the
// way never reach the widget one by one.
TEST_F(WindowViewTest, AListRefilledByAHandlerShowsWhatTheHandlerLeft) {
    auto& rows = *qobject_cast<RowList*>(view_->WidgetOf(main_.Rows));
    // The rows reach the view as one insertion or one reset.
    int insertions = 0;
    QObject::connect(rows.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    QObject::connect(rows.model(), &QAbstractItemModel::modelReset, [&] { ++insertions; });
    main_.Title.Click = [this] {
        main_.Rows.Clear();
        for (int i = 0; i < 500; ++i) {
            main_.Rows.AddItem("第" + std::to_string(i) + "行");
        }
        main_.Rows.Clear();
        for (const char* row : {"子", "丑", "寅", "卯"}) {
            main_.Rows.AddItem(row);
        }
        main_.Rows.SetListIndex(2);
    };
    QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
    ASSERT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.itemText(3), QStringLiteral("卯"));
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_EQ(insertions, 1);

    // Outside a handler's run a change shows at once; a row added is appended, not a refill.
    main_.Rows.AddItem("辰");
    EXPECT_EQ(rows.count(), 5);
    EXPECT_EQ(insertions, 2);
    EXPECT_EQ(rows.currentRow(), 2);
    main_.Rows.SetListIndex(4);
    EXPECT_EQ(rows.currentRow(), 4);
}

// A hidden list (ids kept beside the names shown) is refilled without building its rows; shown,
// it has the model's rows and chosen row, whether the change came in a handler or outside one.
TEST_F(WindowViewTest, AHiddenListGetsItsRowsWhenShown) {
    auto& rows = *qobject_cast<RowList*>(view_->WidgetOf(main_.Rows));
    main_.Title.Click = [this] {
        main_.Rows.SetVisible(false);
        main_.Rows.Clear();
        for (const char* row : {"子", "丑", "寅", "卯"}) {
            main_.Rows.AddItem(row);
        }
        main_.Rows.SetListIndex(3);
    };
    QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
    EXPECT_FALSE(rows.isVisible());
    EXPECT_EQ(rows.count(), 0) << "a hidden list keeps no stale rows";

    main_.Rows.AddItem("辰");
    main_.Rows.SetListIndex(1);
    main_.Rows.SetVisible(true);
    ASSERT_EQ(rows.count(), 5);
    EXPECT_EQ(rows.itemText(4), QStringLiteral("辰"));
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_TRUE(rows.isVisible());
}

// A handler that writes the page twice (emptied, then written, as every page is): the engine
// gets one write, the last, and the page shows it once the click has returned. A page written
// outside a handler's run goes to the engine at once.
TEST_F(WindowViewTest, APageWrittenTwiceByAHandlerReachesTheEngineOnce) {
    auto& page = *qobject_cast<WebPageView*>(view_->WidgetOf(main_.Page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.BlankLoaded(); }, kPatienceMs));
    const int sentBefore = page.WritesSent();
    main_.Title.Click = [this] {
        for (const char* html : {"<p>第一页</p>", "<p>第二页</p>"}) {
            main_.Page.DocumentOpen();
            main_.Page.DocumentWrite(html);
        }
    };
    QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
    EXPECT_TRUE(page.Writing());
    EXPECT_TRUE(PageShowsIn(page, QStringLiteral("第二页")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Writing(); }, kPatienceMs));
    EXPECT_EQ(page.WritesSent() - sentBefore, 1);

    main_.Page.DocumentOpen();
    main_.Page.DocumentWrite("<p>第三页</p>");
    EXPECT_TRUE(page.Writing());
    EXPECT_TRUE(PageShowsIn(page, QStringLiteral("第三页")));
}

// Marked texts are found as the full-text search finds them: across an inline tag, in either
// letter case for Latin, never across a paragraph; each occurrence marked in its pieces.
TEST_F(WindowViewTest, MarksFindATextSplitByAnInlineTagButNotOneSplitByAParagraph) {
    auto& page = *view_->WebBrowser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.BlankLoaded(); }, kPatienceMs));
    main_.Page.DocumentOpen();
    main_.Page.DocumentWrite(
        "<p>可致QT<b>间期</b>延长</p><p>qt间期</p><p>QT</p><p>间期</p><p>QT 间期</p>");
    ASSERT_TRUE(PageShowsIn(page, QStringLiteral("可致")));
    main_.Page.Mark({"QT间期"});
    // Each mark's text, and "|" where a mark does not run on into the next one in the page.
    const QString marks = QStringLiteral(
        "(function () { var m = document.querySelectorAll('mark[data-zemorix-hit]'), s = '';"
        " for (var i = 0; i < m.length; ++i) { s += m[i].textContent;"
        "  var r = document.createRange(); r.setStartAfter(m[i]);"
        "  if (i + 1 < m.length) { r.setEndBefore(m[i + 1]); if (r.toString() !== '') s += '|'; } }"
        " return s; })()");
    QString seen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            seen = Evaluate(page, marks).value_or(QVariant()).toString();
            return !seen.isEmpty();
        },
        kPatienceMs));
    EXPECT_EQ(seen, QStringLiteral("QT间期|qt间期")) << seen.toStdString();
}

TEST_F(WindowViewTest, ShowsAnyWindowThroughItsControls) {
    EXPECT_EQ(view_->windowTitle(), QStringLiteral("主窗口"));
    EXPECT_EQ(view_->size(), QSize(Pixels(9000 - 120), Pixels(7500 - 450)));
    EXPECT_EQ(view_->pos(), QPoint(Pixels(main_.Left()), Pixels(main_.Top())));
    for (const forms::Control* control : main_.Controls()) {
        SCOPED_TRACE(control->Name());
        const QWidget* widget = view_->WidgetOf(*control);
        ASSERT_NE(widget, nullptr);
        const QWidget* container =
            control->Container() != nullptr ? view_->WidgetOf(*control->Container()) : view_.get();
        EXPECT_EQ(widget->parentWidget(), container);
        EXPECT_EQ(widget->pos(), QPoint(Pixels(control->Left()), Pixels(control->Top())));
    }
    EXPECT_EQ(view_->WidgetOf(main_.Open)->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Count(log_, "Main.Activate"), 1);
    auto* entry = qobject_cast<QLineEdit*>(view_->WidgetOf(main_.Entry));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }, kPatienceMs));

    log_.clear();
    QTest::keyClicks(entry, "ab");
    auto* rows = qobject_cast<RowList*>(view_->WidgetOf(main_.Rows));
    ASSERT_NE(rows, nullptr);
    const QPoint row1 = rows->visualRowRect(1).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row1,
                      QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
    EXPECT_EQ(log_, (std::vector<std::string>{"Main.Entry=a", "Main.Entry=ab", "Main.Rows.Click=1",
                                              "Main.Rows.Click=1", "Main.Title.Click"}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return view_->WebBrowser()->BlankLoaded(); }, kPatienceMs));
    main_.Page.DocumentOpen();
    main_.Page.DocumentWrite("<B>任何</B>窗口");
    EXPECT_TRUE(WaitForPageText(*view_->WebBrowser(), "任何窗口"));
}

TEST_F(WindowViewTest, DialogIsModalAndItsCloseRunsTheRestOfTheHandler) {
    log_.clear();
    WithDialog([&](WindowView& dialog) {
        EXPECT_EQ(&dialog.Window(), &dialog_);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("对话窗口"));
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        // Sized by its twips and centred by its Load; the user cannot resize it.
        EXPECT_EQ(dialog.size(), QSize(Pixels(7200 - 120), Pixels(6000 - 450)));
        EXPECT_EQ(dialog.maximumSize(), dialog.size());
        EXPECT_EQ(dialog.pos(), QPoint(Pixels(dialog_.Left()), Pixels(dialog_.Top())));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog_.Focus() == &dialog_.Entry; }, kPatienceMs));

        // The main window takes no input meanwhile; the dialog does.
        QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
        QTest::keyClicks(dialog.WidgetOf(dialog_.Entry), "x");
        QTest::mouseClick(dialog.WidgetOf(dialog_.Title), Qt::LeftButton);

        // Its own web view.
        ASSERT_NE(dialog.WebBrowser(), view_->WebBrowser());
        dialog_.Page.DocumentOpen();
        dialog_.Page.DocumentWrite("对话页面");
        EXPECT_TRUE(WaitForPageText(*dialog.WebBrowser(), "对话页面"));

        // A failure inside the dialog is reported over it, and the dialog goes on.
        dialog_.Title.Click = [] { throw store::QueryError("no such table: q_compatibility"); };
        const std::vector<QString> boxes = MessageBoxesDuring(
            [&] { QTest::mouseClick(dialog.WidgetOf(dialog_.Title), Qt::LeftButton); });
        EXPECT_EQ(boxes, std::vector<QString>{"对话窗口|查询失败：no such table: q_compatibility"});
        EXPECT_TRUE(dialog.isVisible());

        // Dragged by its handle, as the main window is (where the window system carries the
        // move, the pointer of the test does not take it along).
        std::vector<bool> drags;
        QObject::connect(&dialog.Drag(), &WindowDrag::SystemMoveRequested,
                         [&](bool carried) { drags.push_back(carried); });
        const QPoint before = dialog.pos();
        QWidget* handle = dialog.WidgetOf(dialog_.Handle);
        const QPoint grip(200, 8);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(25, 15));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
        ASSERT_EQ(drags.size(), 1u);
        if (!drags[0]) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.pos() == before + QPoint(25, 15); },
                                        kPatienceMs));
        }
        log_.push_back("user closes");
    });
    const std::vector<std::string> expected = {
        "Main.Open.Click",    "Dialog.Load", "Dialog.Activate", "Dialog.Entry=x",
        "Dialog.Title.Click", "user closes", "Dialog.Unload",   "Main.continued"};
    EXPECT_EQ(std::vector<std::string>(log_.begin(), log_.begin() + expected.size()), expected);
    EXPECT_FALSE(dialog_.Visible());
    // Back in the main window, which activates again and takes input again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(log_, "Main.Activate") == 1; }, kPatienceMs));
    QTest::mouseClick(view_->WidgetOf(main_.Title), Qt::LeftButton);
    EXPECT_EQ(log_.back(), "Main.Title.Click");

    // Each opening loads the window again, with a page of its own.
    WithDialog(
        [&](WindowView& dialog) { EXPECT_EQ(dialog.WidgetOf(dialog_.Entry)->isVisible(), true); });
    EXPECT_EQ(Count(log_, "Dialog.Load"), 2);
    EXPECT_EQ(Count(log_, "Main.continued"), 2);
}

TEST_F(WindowViewTest, ClosingTheMainWindowClosesTheDialog) {
    // The main window's unload unloads the dialog; and should it not, the dialog closes with
    // the main window all the same. Either way the dialog is unloaded once.
    for (const bool mainUnloadsIt : {true, false}) {
        SCOPED_TRACE(mainUnloadsIt ? "unloaded by the main window" : "left open by it");
        if (!mainUnloadsIt) {
            main_.AlsoUnload = nullptr;
            main_.SetVisible(true);
            view_->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get(), kPatienceMs));
        }
        log_.clear();
        WithDialog([&](WindowView& dialog) {
            QPointer<WindowView> open(&dialog);
            EXPECT_TRUE(view_->close());
            EXPECT_TRUE(QTest::qWaitFor([&] { return open == nullptr || !open->isVisible(); },
                                        kPatienceMs));
        });
        EXPECT_EQ(log_,
                  (std::vector<std::string>{"Main.Open.Click", "Dialog.Load", "Dialog.Activate",
                                            "Main.Unload", "Dialog.Unload", "Main.continued"}));
        EXPECT_FALSE(main_.Visible());
        EXPECT_FALSE(dialog_.Visible());
    }
}

}  // namespace
}  // namespace zemorix::desktop
