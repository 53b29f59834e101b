// zemorix-icons FOLDER: writes the program's icon into FOLDER as a hicolor icon theme holds it,
// FOLDER/NxN/apps/zemorix.png for each size, painted from the same shapes as the window icon.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "desktop/application_setup.h"
#include "desktop/artwork.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemorix-icons FOLDER\n");
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file =
            theme.filePath(folder + "/" + zemorix::desktop::kDesktopEntryName + ".png");
        if (!theme.mkpath(folder) || !zemorix::desktop::IconImage(size).save(file)) {
            std::fprintf(stderr, "zemorix-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
