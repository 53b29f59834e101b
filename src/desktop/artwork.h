#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <string>

namespace zemorix::desktop {

// Our own pictures, painted at run time so that no image file has to travel with the program.

// The picture resource `name` of an image control (an empty pixmap for an unknown name).
QPixmap PictureResource(const std::string& name);
// The 315 x 55 banner picture: the banner's blue deepening to the right, where a stethoscope
// with a cross and the name stand.
QPixmap BannerPicture();
// The pointer shown over links and picture buttons.
QCursor LinkCursor();
// The emblem alone, for the window icon.
QIcon WindowIcon();

}  // namespace zemorix::desktop
