#pragma once

#include <optional>
#include <string>

namespace zemorix::shell {

// What the user opened in a window, as the choices that reach it: for the main window the
// module, the row of its drop-down and of its list, the searched keyword with its result tab
// and row, the full page or the summary, and the package-insert tab. Rows are kept with their
// texts, so that a place is found again by name. A place is reached again by the user's own
// actions (PlaceSite::Reach), never by showing a page kept aside.
struct Place {
    // The module number (Text12), shell::Module; or kPopulationPage.
    int module = -1;
    // Combo1's row: the department, the pinyin initial or the body region.
    int choice = -1;
    // List6's chosen row: the disease, the drug or the symptom.
    int itemRow = -1;
    std::string item;
    // The keyword searched (Text10): the search view and the symptom module.
    std::string key;
    // The result tab chosen: 1 diseases, 2 drugs, 3 articles; 0 none.
    int resultTab = 0;
    int resultRow = -1;
    std::string result;
    // The view-all toggle shows the full page.
    bool fullPage = false;
    // The package-insert tab shown, 0 to 3; -1 when the tabs are not shown.
    int insertTab = -1;
    // Combo1's row as its text: the place is found again by the names of its rows, not by
    // where they stand (a department added before it moves the rows down). Empty in places
    // kept before the text was kept, which go by the row number.
    std::string choiceText;

    // The same place; a place kept without its choice's text is the same as one with it.
    bool operator==(const Place& other) const;
};

// A page of the special-population window (children, pregnancy, old age): `item` is the drug
// name searched, `choice` the population's row and `result` the population's text.
inline constexpr int kPopulationPage = 5;

// A window or a module that shows places of its own (the places with its module number): it
// tells which one it shows and reaches one again through its controls' user actions. Each
// takes and replays only its own; the steps, the recent pages and the favourites are kept
// elsewhere, by number.
class PlaceSite {
  public:
    PlaceSite() = default;
    PlaceSite(const PlaceSite&) = delete;
    PlaceSite& operator=(const PlaceSite&) = delete;

    // The module number of its places.
    virtual int Module() const = 0;
    // The place it shows now; none when it shows none (another module is on, nothing is
    // opened yet, a search found nothing to name).
    virtual std::optional<Place> Shown() = 0;
    // Reaches `place`, one of its own, through the user's actions; a search is typed as
    // `entry` when given (what the user opened it with), else as its keyword. Returns false,
    // as soon as it is known, when a row of the place is no longer found (the record is gone
    // from the data): the window then shows something else, which the caller puts right.
    virtual bool Reach(const Place& place, const std::string& entry) = 0;
    // What the user opened the place it shows now with, to be typed again when it is reached
    // ("" when its keyword is typed).
    virtual std::string OpenedWith(const Place& /*place*/) const { return {}; }

  protected:
    ~PlaceSite() = default;
};

}  // namespace zemorix::shell
