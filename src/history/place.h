#pragma once

#include <optional>
#include <string>

namespace zemorix::shell {
class Form1;
}

namespace zemorix::history {

// What the user opened in the main window, as the choices that reach it: the module, the row
// of its drop-down and of its list, the searched keyword with its result tab and row, the
// full page or the summary, and the package-insert tab. Rows are kept with their texts, so
// that a place is found again by name. A place is reached again by the user's own actions
// (Replay), never by showing a page kept aside.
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

// What a place shows, as a favourite is marked: a disease, a drug or an article by its name.
struct Subject {
    // "疾病", "药品" or "文章".
    std::string kind;
    std::string name;
    bool operator==(const Subject&) const = default;
};

// The place the main window shows now; none when it shows nothing the user opened (the
// start, the article list before a title is opened).
std::optional<Place> PlaceOf(const shell::Form1& form);

// Reaches `place` again through the controls' user actions: the module's entry, the rows of
// its drop-down and list, the search button with the keyword typed, the result tab and row,
// the view-all toggle and the package-insert tab. Rows are found by their texts. A search is
// typed as `entry` when given (what the user opened it with), else as its keyword. Returns
// false, as soon as it is known, when a row of the place is no longer found (the record is
// gone from the data): the window then shows something else, which the caller puts right.
bool Replay(shell::Form1& form, const Place& place, const std::string& entry = {});

// The record the place shows; none for a search that found nothing or a placeholder row.
std::optional<Subject> SubjectOf(const Place& place);

// One line naming the place for the lists of recent pages and favourites, in the user's words.
std::string TitleOf(const Place& place);

// A place as one line of text for the user's settings, and back; a line that is not one (a
// settings file edited by hand, an older form) gives none.
std::string Encode(const Place& place);
std::optional<Place> Decode(const std::string& line);

}  // namespace zemorix::history
