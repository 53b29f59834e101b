// How the program looks on a real desktop: the pictures sharp at any pixel ratio, "宋体" as a
// Song face, and Qt's own texts in Chinese.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <memory>

#include "desktop/artwork.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class AppearanceTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }
};

// The banner is painted for the screen it shows on, not a 1x picture scaled up: on a 2x screen
// every device pixel is the picture's own.
TEST_F(AppearanceTest, BannerAndIconArePaintedAtTheDevicePixelRatio) {
    QWidget& banner = WidgetOf(Form().Image1);
    ASSERT_EQ(banner.size(), QSize(315, 55));
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage shown(banner.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::transparent);
        banner.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage painted = PictureResource("banner", ratio)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, painted);
        if (ratio == 2.0) {
            // A 1x picture scaled up would not be this one.
            const QImage scaled =
                PictureResource("banner", 1.0)
                    .toImage()
                    .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_NE(shown, scaled);
        }
    }
    // The window icon comes in the sizes the desktop asks for, up to 256 pixels.
    const QList<QSize> sizes = View().windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}

TEST_F(AppearanceTest, SongFaceStandsForSimSunAndQtSpeaksChinese) {
    // Noto Serif CJK where it is installed, else AR PL UMing.
    const bool noto = QFontDatabase::families().contains(QStringLiteral("Noto Serif CJK SC"));
    for (const char* family : {"宋体", "SimSun"}) {
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(family))).family(),
                  noto ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("AR PL UMing CN"))
            << family;
    }
    EXPECT_EQ(QFontInfo(WidgetOf(Form().Label1).font()).family(),
              QFontInfo(QFont(QStringLiteral("宋体"))).family());

    // The entry's own menu, in Chinese.
    std::unique_ptr<QMenu> menu(WidgetOf<QLineEdit>(Form().Text1).createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QString undo = menu->actions().first()->text();
    EXPECT_TRUE(undo.startsWith(QStringLiteral("撤"))) << undo.toStdString();
}

// Every page gets the view's reading style, the second as well as the first (a write empties
// the document, its style included); the page's text stays as written.
TEST_F(AppearanceTest, PagesReadWithSpacedLinesAndAMeasure) {
    for (const char* text : {"第一页的段落。", "第二页的段落。"}) {
        Form().ShowHtmlPage(Form().WebBrowser1, std::string("<P>") + text + "</P>");
        ASSERT_TRUE(PageShows(QString::fromUtf8(text)));
        EXPECT_EQ(PageText().trimmed(), QString::fromUtf8(text));
        const double fontSize =
            PageValue("parseFloat(getComputedStyle(document.querySelector('p')).fontSize)")
                .toDouble();
        const double lineHeight =
            PageValue("parseFloat(getComputedStyle(document.querySelector('p')).lineHeight)")
                .toDouble();
        EXPECT_NEAR(lineHeight, 1.6 * fontSize, 0.5) << text;
        EXPECT_EQ(PageValue("getComputedStyle(document.body).maxWidth").toString(),
                  QStringLiteral("%1px").arg(44 * fontSize))
            << text;
    }
}

}  // namespace
}  // namespace zemorix::desktop
