#include "desktop/artwork.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

namespace zemorix::desktop {
namespace {

const QColor kBannerBlue(44, 147, 252);
const QColor kDeepBlue(0, 87, 210);
constexpr int kBannerWidth = 315;
constexpr int kBannerHeight = 55;

// A white disc with a blue cross, centred on `centre`.
void PaintEmblem(QPainter& painter, QPointF centre, qreal radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    const qreal arm = radius * 0.62;
    const qreal half = radius * 0.2;
    const qreal corner = radius * 0.13;
    painter.setBrush(kDeepBlue);
    painter.drawRoundedRect(QRectF(centre.x() - half, centre.y() - arm, 2 * half, 2 * arm), corner,
                            corner);
    painter.drawRoundedRect(QRectF(centre.x() - arm, centre.y() - half, 2 * arm, 2 * half), corner,
                            corner);
}

// The 315 x 55 banner: the banner's blue deepening to the right, where a stethoscope with a
// cross and the name stand.
void PaintBanner(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The band starts in the banner's own blue, so the picture's left part is part of the
    // banner: in the narrow start window the navigation links lie over it.
    QLinearGradient band(0, 0, kBannerWidth, 0);
    band.setColorAt(0, kBannerBlue);
    band.setColorAt(0.55, kBannerBlue);
    band.setColorAt(1, kDeepBlue);
    painter.fillRect(QRectF(0, 0, kBannerWidth, kBannerHeight), band);

    // Stethoscope: two ear tips joining in one tube that ends in the chest piece, which
    // carries the cross.
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath tubes;
    tubes.moveTo(194, 6);
    tubes.cubicTo(192, 16, 198, 20, 203, 20);
    tubes.moveTo(212, 6);
    tubes.cubicTo(214, 16, 208, 20, 203, 20);
    tubes.moveTo(203, 20);
    tubes.lineTo(203, 26);
    painter.drawPath(tubes);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(194, 6), 2, 2);
    painter.drawEllipse(QPointF(212, 6), 2, 2);
    PaintEmblem(painter, QPointF(203, 36), 11);

    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(19);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(221, 6, 94, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Zemorix"));
    QFont lineFont(QStringLiteral("宋体"));
    lineFont.setPixelSize(12);
    painter.setFont(lineFont);
    painter.setPen(QColor(230, 242, 255));
    painter.drawText(QRectF(223, 34, 92, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("临床参考"));
    painter.restore();
}

qreal ScreenPixelRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

}  // namespace

QSize PictureSize(const std::string& name) {
    return name == "banner" ? QSize(kBannerWidth, kBannerHeight) : QSize();
}

void PaintPicture(const std::string& name, QPainter& painter) {
    if (name == "banner") {
        PaintBanner(painter);
    }
}

QPixmap PictureResource(const std::string& name, qreal devicePixelRatio) {
    const QSize size = PictureSize(name);
    if (size.isEmpty()) {
        return {};
    }
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    PaintPicture(name, painter);
    return picture;
}

QCursor LinkCursor() {
    // An arrow with a small cross badge, white with a dark outline so it shows on the blue
    // banner and on white alike; drawn for the screen's pixel ratio.
    const qreal ratio = ScreenPixelRatio();
    QPixmap pointer(QSize(32, 32) * ratio);
    pointer.setDevicePixelRatio(ratio);
    pointer.fill(Qt::transparent);
    QPainter painter(&pointer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow({{1, 1}, {1, 17}, {5, 13}, {8, 20}, {11, 19}, {8, 12}, {13, 12}});
    painter.setPen(QPen(QColor(0, 40, 110), 1.2));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    painter.setPen(QPen(QColor(0, 40, 110), 1));
    painter.setBrush(kBannerBlue);
    painter.drawEllipse(QPointF(19, 21), 6, 6);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(19, 17.5), QPointF(19, 24.5));
    painter.drawLine(QPointF(15.5, 21), QPointF(22.5, 21));
    painter.end();
    return QCursor(pointer, 1, 1);
}

QImage IconImage(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit square, scaled to the size asked for.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBannerBlue);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    PaintEmblem(painter, QPointF(16, 16), 12);
    painter.end();
    return icon;
}

QIcon WindowIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(IconImage(size)));
    }
    return icon;
}

}  // namespace zemorix::desktop
