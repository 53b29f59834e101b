#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <string>

namespace zemorix::desktop {

// Our own pictures, painted from shapes at run time: no image file has to travel with the
// program, and every picture is sharp at any device pixel ratio.

// The logical size of the picture resource `name` of an image control; empty for an unknown
// name.
QSize PictureSize(const std::string& name);
// Paints the picture resource `name` into `painter` at its logical size.
void PaintPicture(const std::string& name, QPainter& painter);
// The picture resource `name` as a pixmap for `devicePixelRatio` (an empty pixmap for an
// unknown name).
QPixmap PictureResource(const std::string& name, qreal devicePixelRatio = 1);

// The pointer shown over links and picture buttons.
QCursor LinkCursor();
// The program's emblem, `size` pixels square: for the window icon and the icon theme.
QImage IconImage(int size);
// The window icon, with the emblem painted at every size the desktop asks for.
QIcon WindowIcon();

}  // namespace zemorix::desktop
