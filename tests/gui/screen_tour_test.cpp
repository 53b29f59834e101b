// The screen holds to the model: a tour through every module, the search view with and without
// the related-terms panel, narrow and wide windows and both secondary windows, with every
// control the model holds visible checked after each step (screen_check.h); and the prescription
// check with its suggestions, a list of five drugs, a removal and an emptied list. With
// ZEMORIX_SCREENSHOT_DIR set, the window is saved there as drug-suggestions.png,
// info-after-disease.png and search-panel.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "desktop/row_list.h"
#include "modal_dialog.h"
#include "prescription/form4.h"
#include "screen_check.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class ScreenTourTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    // The screen after the model's changes have been mirrored.
    void Check(const WindowView& view, const std::string& step) {
        QTest::qWait(30);
        const QStringList unseen = UnseenControls(view);
        EXPECT_TRUE(unseen.isEmpty()) << step << ":\n  " << unseen.join("\n  ").toStdString();
    }
    void Check(const std::string& step) { Check(View(), step); }

    void Click(const forms::Control& control) {
        QTest::mouseClick(View().WidgetOf(control), Qt::LeftButton);
    }
    void Type(const QString& text) {
        auto* entry = qobject_cast<QLineEdit*>(View().WidgetOf(Form().Text1));
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Delete);
        Commit(entry, text);
    }
    void Search(const QString& text) {
        Type(text);
        QTest::keyClick(View().WidgetOf(Form().Text1), Qt::Key_Return);
    }
    // Narrow (the start size) and wide.
    void Narrow() { Form().UserResize(6240, 8205); }
    void Wide() { Form().UserResize(15000, 10500); }
    void ClickRow(const forms::Control& list, int row) {
        auto* widget = qobject_cast<RowList*>(View().WidgetOf(list));
        ASSERT_NE(widget, nullptr);
        ASSERT_LT(row, widget->count());
        widget->ScrollToRow(row);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                          widget->visualRowRect(row).center());
    }
};

TEST_F(ScreenTourTest, EveryShownControlIsSeenThroughTheSearchView) {
    Check("start");
    QTest::mouseMove(View().WidgetOf(Form().Picture2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Label17.Visible(); }, kPatienceMs));
    Check("the contact line on the bottom bar");
    Type("g");
    ASSERT_GT(Form().List1.ListCount(), 0);
    Check("suggestions, narrow");
    Search("高血压");
    Check("search view, narrow");
    Click(Form().Option2);
    Check("search view, drug tab, narrow");
    Wide();
    Check("search view, wide");
    Click(Form().Check1);
    ASSERT_EQ(Form().Check1.Value(), 1);
    Check("search view with the related-terms panel");
    Click(Form().Option1);
    Check("search view with the panel, disease tab");
    Screenshot("search-panel.png");
    Type("a");
    Check("suggestions over the panel");
    // The suggestions lie over the switch: the search takes them away. A search with the panel
    // ticked keeps "查看全部" beside the panel.
    Search("高血压");
    Check("a search with the panel ticked");
    Click(Form().Check1);
    ASSERT_EQ(Form().Check1.Value(), 0);
    Check("search view without the panel");
    QTest::mouseMove(View().WidgetOf(Form().Picture2));
    Check("the contact line in a wide window");
    Narrow();
    Check("search view narrowed again");
}

TEST_F(ScreenTourTest, EveryShownControlIsSeenThroughTheModules) {
    for (const forms::Label* module :
         {&Form().Label1, &Form().Label3, &Form().Label7, &Form().Label4}) {
        const std::string name = "module " + module->Caption();
        Click(*module);
        Check(name + ", wide");
        if (Form().List6.Visible() && Form().List6.ListCount() > 1) {
            ClickRow(Form().List6, 1);
            Check(name + ", a row of its list opened");
        }
        if (module != &Form().Label4) {
            Type("jx");
            Check(name + ", suggestions");
            Type("a");
            Check(name + ", other suggestions");
            if (module == &Form().Label3) {
                Screenshot("drug-suggestions.png");
            }
        }
        Narrow();
        Check(name + ", narrow");
        Wide();
        Check(name + ", wide again");
    }
    // The drug module's package-insert tabs.
    Click(Form().Label3);
    ClickRow(Form().List6, 0);
    for (const forms::Control* tab :
         {&Form().Picture5, &Form().Picture6, &Form().Picture7, &Form().Picture4}) {
        Click(*tab);
        Check("drug tab " + tab->Name());
    }
    // The information module entered from another module shows its article list whole.
    Type("");
    Click(Form().Label1);
    Click(Form().Label4);
    ASSERT_GT(Form().List1.ListCount(), 0);
    Check("information module after the disease module");
    Screenshot("info-after-disease.png");
}

// A list with the focus looks otherwise than one without: the arrow keys act where it shows.
TEST_F(ScreenTourTest, AFocusedListShowsItsFocus) {
    Click(Form().Label1);
    QWidget* list = View().WidgetOf(Form().List6);
    QWidget* entry = View().WidgetOf(Form().Text1);
    entry->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }, kPatienceMs));
    const QImage without = list->grab().toImage();
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, kPatienceMs));
    QTest::qWait(30);
    // The frame, away from the rows.
    const QImage with = list->grab().toImage();
    const QPoint frame(0, list->height() - 3);
    EXPECT_NE(with.pixel(frame), without.pixel(frame));
}

TEST_F(ScreenTourTest, EveryShownControlIsSeenInTheSecondaryWindows) {
    for (const forms::Label* opener : {&Form().Label5, &Form().Label6}) {
        EXPECT_TRUE(WithModalDialog(
            [&] { Click(*opener); },
            [&](WindowView& dialog) { Check(dialog, dialog.Window().Name() + " opened"); },
            kPatienceMs));
    }
}

TEST_F(ScreenTourTest, EveryShownControlIsSeenInThePrescriptionCheck) {
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_R, Qt::ControlModifier); },
        [&](WindowView& dialog) {
            auto& form4 = dynamic_cast<prescription::Form4&>(dialog.Window());
            Check(dialog, "Form4 opened");
            auto* entry = qobject_cast<QLineEdit*>(dialog.WidgetOf(form4.Text2));
            ASSERT_NE(entry, nullptr);
            auto typeAndAdd = [&](const QString& name) {
                entry->setFocus();
                entry->selectAll();
                QTest::keyClick(entry, Qt::Key_Delete);
                Commit(entry, name);
                QTest::keyClick(entry, Qt::Key_Return);
            };
            entry->setFocus();
            Commit(entry, QStringLiteral("a"));
            ASSERT_GT(form4.List1.ListCount(), 0);
            Check(dialog, "Form4 suggestions");
            for (const char* drug :
                 {"华法林钠片", "阿司匹林肠溶片", "布洛芬缓释胶囊", "地高辛片", "盐酸胺碘酮片"}) {
                typeAndAdd(QString::fromUtf8(drug));
            }
            ASSERT_EQ(form4.List2.ListCount(), 5);
            Check(dialog, "Form4 with five drugs");
            QTest::mouseClick(dialog.WidgetOf(form4.Picture4), Qt::LeftButton);
            ASSERT_EQ(form4.List2.ListCount(), 4);
            Check(dialog, "Form4 after a removal");
            QTest::mouseClick(dialog.WidgetOf(form4.Picture5), Qt::LeftButton);
            ASSERT_EQ(form4.List2.ListCount(), 0);
            Check(dialog, "Form4 emptied");
        },
        kPatienceMs));
}

}  // namespace
}  // namespace zemorix::desktop
