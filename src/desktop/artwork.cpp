#include "desktop/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zemorix::desktop {
namespace {

const QColor kBannerBlue(44, 147, 252);
const QColor kDeepBlue(0, 87, 210);

// A white disc with a blue cross, centred on `centre`.
void PaintEmblem(QPainter& painter, QPointF centre, qreal radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    const qreal arm = radius * 0.62;
    const qreal half = radius * 0.2;
    painter.setBrush(kDeepBlue);
    painter.drawRoundedRect(QRectF(centre.x() - half, centre.y() - arm, 2 * half, 2 * arm), 1.5,
                            1.5);
    painter.drawRoundedRect(QRectF(centre.x() - arm, centre.y() - half, 2 * arm, 2 * half), 1.5,
                            1.5);
}

}  // namespace

QPixmap PictureResource(const std::string& name) {
    if (name == "banner") {
        return BannerPicture();
    }
    return {};
}

QPixmap BannerPicture() {
    QPixmap picture(315, 55);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The band starts in the banner's own blue, so the picture's left part is part of the
    // banner: in the narrow start window the navigation links lie over it.
    QLinearGradient band(0, 0, picture.width(), 0);
    band.setColorAt(0, kBannerBlue);
    band.setColorAt(0.55, kBannerBlue);
    band.setColorAt(1, kDeepBlue);
    painter.fillRect(picture.rect(), band);

    // Stethoscope: two ear tips joining in one tube that ends in the chest piece, which
    // carries the cross.
    QPen tube(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tube);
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
    painter.drawText(QRect(221, 6, 94, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Zemorix"));
    QFont lineFont(QStringLiteral("宋体"));
    lineFont.setPixelSize(12);
    painter.setFont(lineFont);
    painter.setPen(QColor(230, 242, 255));
    painter.drawText(QRect(223, 34, 92, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("临床参考"));
    return picture;
}

QCursor LinkCursor() {
    // An arrow with a small cross badge, white with a dark outline so it shows on the blue
    // banner and on white alike.
    QPixmap pointer(32, 32);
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

QIcon WindowIcon() {
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBannerBlue);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    PaintEmblem(painter, QPointF(16, 16), 12);
    painter.end();
    return QIcon(icon);
}

}  // namespace zemorix::desktop
