#pragma once

#include <QPoint>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/place_keeper.h"

class QSettings;

namespace zemorix::desktop {

// Where the main window stood when the user left it, as far as the user put it there: a size
// and a place the user gave it by hand (not the ones the program chose), and whether it was
// maximised.
struct WindowPlace {
    std::optional<QSize> clientSize;
    std::optional<QPoint> position;
    bool maximized = false;
};

// What the desktop program remembers between runs, in the user's settings: the zoom of the
// pages and the place of the main window. None of it is the model's: the model starts as it
// always does, and what is remembered comes back as the user's own doing. The lists the user
// keeps (recent pages, favourites) are kept here for the model too.
class DesktopPreferences : public history::PlaceKeeper {
  public:
    // The user's settings of the program.
    DesktopPreferences();
    // The settings in the file `path` (tests).
    explicit DesktopPreferences(const QString& path);
    ~DesktopPreferences() override;
    DesktopPreferences(const DesktopPreferences&) = delete;
    DesktopPreferences& operator=(const DesktopPreferences&) = delete;

    // The file the settings are kept in.
    std::string FileName() const;

    double PageZoom() const;
    void SetPageZoom(double zoom);

    WindowPlace MainWindowPlace() const;
    void SetMainWindowPlace(const WindowPlace& place);

    // The lists of places, under "places/NAME".
    std::vector<std::string> Read(const std::string& list) const override;
    void Write(const std::string& list, const std::vector<std::string>& lines) override;
    // Under a lock beside the settings file, the file read again first (another instance may
    // have written it), the list changed and the file written; a file that cannot be written
    // is reported.
    Kept Update(const std::string& list, const Change& change) override;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace zemorix::desktop
