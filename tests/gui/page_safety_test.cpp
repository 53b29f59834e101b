// A stored text is shown as HTML and never obeyed: no script of it runs, nothing of it loads
// from the network or from files outside the image folder, and nothing in it takes the view
// away from the page the program wrote. A web link the user clicks goes to the system browser.
#define QTEST_QPA_MOUSE_HANDLING
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "desktop/local_request_guard.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

QString PngDataUrl() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

class PageSafetyTest : public SessionTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++requests_;
                socket->close();
            }
        });
        StartSession();
        // As after a search: the start window's suggestion list lies over the page otherwise.
        Form().List1.SetVisible(false);
        Page().SetLinkOpener([this](const QUrl& url) { opened_.push_back(url.toString()); });
    }

    QString Web(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
    }
    // The middle of the element `id` in the page, where the user clicks it.
    void ClickElement(const char* id) {
        const QVariantList middle =
            PageValue(QStringLiteral("(function () { var r = document.getElementById('%1')"
                                     ".getBoundingClientRect(); return [r.left + r.width / 2, "
                                     "r.top + r.height / 2]; })()")
                          .arg(id))
                .toList();
        ASSERT_EQ(middle.size(), 2) << id;
        QTest::mouseClick(Page().focusProxy(), Qt::LeftButton, {},
                          QPoint(middle[0].toInt(), middle[1].toInt()));
        QTest::qWait(300);
    }

    QTemporaryDir folder_;
    QTcpServer server_;
    int requests_ = 0;
    std::vector<QString> opened_;
};

TEST_F(PageSafetyTest, HostileFieldRunsNothingLoadsNothingAndGoesNowhere) {
    // A secret beside the program, and a picture outside the image folder.
    QFile secret(folder_.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET-TEXT");
    secret.close();
    const QString kvxq = QCoreApplication::applicationDirPath() + "/KVXQ/amoxicillin_curve.png";
    const QString outside = folder_.filePath("outside.png");
    ASSERT_TRUE(QFile::copy(kvxq, outside));

    const QString field =
        QStringLiteral(
            "<P id=text>危险字段</P>"
            "<img id=onerror src=x onerror=\"document.title='onerror'\">"
            "<script>document.title='script';</script>"
            "<a id=js href=\"javascript:document.title='link'\">脚本链接</a> "
            "<a id=web href=\"%1\">网页链接</a> "
            "<a id=blank target=_blank href=\"%2\">新窗口链接</a> "
            "<a id=file href=\"%3\">本地文件链接</a>"
            "<form action=\"%4\"><input id=submit type=submit value=提交></form>"
            "<img id=remote src=\"%5\">"
            "<div style=\"background: url('%6')\">背景</div>"
            "<link rel=stylesheet href=\"%7\">"
            "<iframe id=frame src=\"%3\"></iframe>"
            "<img id=outside src=\"%8\"><img id=inside src=\"%9\"><img id=data src=\"%10\">"
            "<meta http-equiv=refresh content=\"1;url=%11\">")
            .arg(Web("page"), Web("blank"), QUrl::fromLocalFile(secret.fileName()).toString(),
                 Web("form"), Web("remote.png"), Web("background.png"), Web("style.css"),
                 QUrl::fromLocalFile(outside).toString(), QUrl::fromLocalFile(kvxq).toString())
            .arg(PngDataUrl(), Web("refresh"));
    const QUrl blankPage = Page().url();
    Form().ShowHtmlPage(Form().WebBrowser1, field.toStdString());
    ASSERT_TRUE(PageShows(QStringLiteral("危险字段")));

    // The pictures of the program's image folder and those stored in the text load; the one
    // outside the folder and the one on the network do not.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return PageValue(
                       "document.getElementById('inside').naturalWidth > 0 && "
                       "document.getElementById('data').naturalWidth == 6")
                .toBool();
        },
        kPatienceMs));
    QTest::qWait(1500);  // past the refresh's second
    EXPECT_EQ(PageValue("document.getElementById('outside').naturalWidth").toInt(), 0);
    EXPECT_EQ(PageValue("document.getElementById('remote').naturalWidth").toInt(), 0);
    EXPECT_FALSE(PageValue("(function () { var d = document.getElementById('frame')"
                           ".contentDocument; return d && d.body ? d.body.innerText : ''; })()")
                     .toString()
                     .contains("SECRET"));

    // The user clicks every link and the button; the page stays, and so does the program's
    // hold on it.
    for (const char* id : {"js", "web", "blank", "file", "submit"}) {
        SCOPED_TRACE(id);
        ClickElement(id);
        EXPECT_EQ(Page().url(), blankPage);
        EXPECT_TRUE(PageText().contains(QStringLiteral("危险字段")));
    }
    // No script ran, nothing reached the network, and only the web links went to the browser.
    EXPECT_EQ(PageValue("document.title").toString(), "");
    EXPECT_EQ(requests_, 0);
    EXPECT_EQ(opened_, (std::vector<QString>{Web("page"), Web("blank")}));

    // The program's own writes go on as before.
    Form().ShowHtmlPage(Form().WebBrowser1, "<P>之后的页面</P>");
    EXPECT_TRUE(PageShows(QStringLiteral("之后的页面")));
    EXPECT_EQ(Page().url(), blankPage);
}

TEST(LocalRequestGuard, LetsThroughOnlyDataAndFilesOfTheImageFolder) {
    const LocalRequestGuard guard("/opt/zemorix/KVXQ");
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"data:image/png;base64,iVBORw0KGgo=", true},
          Case{"file:///opt/zemorix/KVXQ/curve.png", true},
          Case{"file:///opt/zemorix/KVXQ/sub/curve.png", true},
          Case{"file:///opt/zemorix/KVXQ/../DB/ktrx02.dat", false},
          Case{"file:///opt/zemorix/KVXQ2/curve.png", false},
          Case{"file:///opt/zemorix/KVXQ", false}, Case{"file:///etc/passwd", false},
          Case{"file://server/opt/zemorix/KVXQ/curve.png", false},
          Case{"http://127.0.0.1/curve.png", false}, Case{"https://example.com/", false},
          Case{"ftp://example.com/curve.png", false}, Case{"qrc:/curve.png", false}}) {
        EXPECT_EQ(guard.Allows(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
    }
}

}  // namespace
}  // namespace zemorix::desktop
