#include "desktop/desktop_preferences.h"

#include <QSettings>
#include <QStringList>

namespace zemorix::desktop {
namespace {

constexpr const char* kZoom = "page/zoom";
constexpr const char* kSize = "window/size";
constexpr const char* kPosition = "window/position";
constexpr const char* kMaximized = "window/maximized";

}  // namespace

DesktopPreferences::DesktopPreferences() : settings_(std::make_unique<QSettings>()) {}

std::string DesktopPreferences::FileName() const {
    return settings_->fileName().toStdString();
}

DesktopPreferences::DesktopPreferences(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

DesktopPreferences::~DesktopPreferences() = default;

double DesktopPreferences::PageZoom() const {
    bool ok = false;
    const double zoom = settings_->value(kZoom, 1.0).toDouble(&ok);
    return ok && zoom > 0 ? zoom : 1.0;
}

void DesktopPreferences::SetPageZoom(double zoom) {
    settings_->setValue(kZoom, zoom);
    settings_->sync();
}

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

std::vector<std::string> DesktopPreferences::Read(const std::string& list) const {
    std::vector<std::string> lines;
    const QStringList stored =
        settings_->value(QStringLiteral("places/") + QString::fromStdString(list)).toStringList();
    for (const QString& line : stored) {
        lines.push_back(line.toStdString());
    }
    return lines;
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
