/*
 * Keeps the desktop's per-user settings in QSettings: the page zoom, the main window's size,
 * position and maximized state, and named lists of lines under "places/". Every setter syncs at
 * once, so each change is written when made. Update is the read-modify-write path for those lists.
 * It takes a lock file of its own, rereads the store, applies the caller's change to the stored
 * lines and writes the result back. A write that fails comes back as a message for the user.
 */
#include "desktop/desktop_preferences.h"

#include <unistd.h>

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>

namespace zemorix::desktop {
namespace {

constexpr const char* kZoom = "page/zoom";
constexpr const char* kSize = "window/size";
constexpr const char* kPosition = "window/position";
constexpr const char* kMaximized = "window/maximized";

// Why the settings file could not be written, as far as it can be found.
std::string WriteFailureCause(const QString& file) {
    // The folder is checked first, then an existing file that is read-only, then a folder that
    // cannot be written. When all of these pass, the cause left is a failed write.
    const QFileInfo info(file);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::access(folder.constData(), F_OK) != 0) {
        return "所在的文件夹不存在或不能建立";
    }
    if (info.exists() && ::access(QFile::encodeName(file).constData(), W_OK) != 0) {
        return "文件是只读的";
    }
    if (::access(folder.constData(), W_OK) != 0) {
        return "所在的文件夹不能写入";
    }
    return "写入失败，磁盘可能已满";
}

}  // namespace

// Without a path, QSettings picks its default location; the other constructor uses the given ini
// file.
DesktopPreferences::DesktopPreferences() : settings_(std::make_unique<QSettings>()) {}

std::string DesktopPreferences::FileName() const {
    return settings_->fileName().toStdString();
}

DesktopPreferences::DesktopPreferences(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

DesktopPreferences::~DesktopPreferences() = default;

// A missing, non-numeric, zero or negative stored zoom reads as 1.0.
double DesktopPreferences::PageZoom() const {
    bool ok = false;
    const double zoom = settings_->value(kZoom, 1.0).toDouble(&ok);
    return ok && zoom > 0 ? zoom : 1.0;
}

void DesktopPreferences::SetPageZoom(double zoom) {
    settings_->setValue(kZoom, zoom);
    settings_->sync();
}

// An invalid or empty stored size stays unset, and the position is set only when its key exists,
// so the caller can tell a first start from a stored origin at 0,0.
WindowPlace DesktopPreferences::MainWindowPlace() const {
    WindowPlace place;
    const QSize size = settings_->value(kSize).toSize();
    if (size.isValid() && !size.isEmpty()) {
        place.clientSize = size;
    }
    if (settings_->contains(kPosition)) {
        place.position = settings_->value(kPosition).toPoint();
    }
    place.maximized = settings_->value(kMaximized, false).toBool();
    return place;
}

// An unset size or position removes its key, so a later MainWindowPlace reads it as unset and not
// as an older value.
void DesktopPreferences::SetMainWindowPlace(const WindowPlace& place) {
    if (place.clientSize) {
        settings_->setValue(kSize, *place.clientSize);
    } else {
        settings_->remove(kSize);
    }
    if (place.position) {
        settings_->setValue(kPosition, *place.position);
    } else {
        settings_->remove(kPosition);
    }
    settings_->setValue(kMaximized, place.maximized);
    settings_->sync();
}

// A list never stored reads as empty.
std::vector<std::string> DesktopPreferences::Read(const std::string& list) const {
    std::vector<std::string> lines;
    const QStringList stored =
        settings_->value(QStringLiteral("places/") + QString::fromStdString(list)).toStringList();
    for (const QString& line : stored) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

history::PlaceKeeper::Kept DesktopPreferences::Update(const std::string& list,
                                                      const Change& change) {
    const QString file = settings_->fileName();
    // QSettings holds "FILE.lock" itself while it syncs: ours has a name of its own.
    QLockFile lock(file + ".places-lock");
    // The lock is waited for up to 2 seconds and may be taken over once it is 10 seconds stale. It
    // is held until the function returns, through the write and its sync.
    constexpr int kStaleLockMs = 10000;
    constexpr int kLockWaitMs = 2000;
    lock.setStaleLockTime(kStaleLockMs);
    // Without a lock (a folder that cannot be written) the write below tells what is wrong.
    (void)lock.tryLock(kLockWaitMs);
    settings_->sync();  // reads what another instance wrote since
    // The change is given the lines as stored now, another instance's writes included, and its
    // result is what gets written.
    Kept kept{change(Read(list)), {}};
    Write(list, kept.lines);
    // Write has already synced, so the status tells whether this write reached the file.
    if (settings_->status() != QSettings::NoError) {
        kept.error =
            "无法写入设置文件 " + file.toStdString() + "（" + WriteFailureCause(file) + "）";
    }
    return kept;
}

void DesktopPreferences::Write(const std::string& list, const std::vector<std::string>& lines) {
    QStringList stored;
    for (const std::string& line : lines) {
        stored << QString::fromStdString(line);
    }
    settings_->setValue(QStringLiteral("places/") + QString::fromStdString(list), stored);
    settings_->sync();
}

}  // namespace zemorix::desktop
