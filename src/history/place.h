#pragma once

#include <optional>
#include <string>

#include "shell/place.h"

namespace zemorix::history {

// The places are the windows' own (shell/place.h): each window or module takes and replays its
// own. What is kept here is what the steps, the recent pages and the favourites need of them:
// what a place shows, its title, and its line in the user's settings.
using shell::kPopulationPage;
using shell::Place;

// What a place shows, as a favourite is marked: a disease, a drug or an article by its name.
struct Subject {
    // "疾病", "药品" or "文章".
    std::string kind;
    std::string name;
    bool operator==(const Subject&) const = default;
};

// The record the place shows; none for a search that found nothing or a placeholder row.
std::optional<Subject> SubjectOf(const Place& place);

// One line naming the place for the lists of recent pages and favourites, in the user's words.
std::string TitleOf(const Place& place);

// A place as one line of text for the user's settings, and back; a line that is not one (a
// settings file edited by hand, an older form) gives none.
std::string Encode(const Place& place);
std::optional<Place> Decode(const std::string& line);

}  // namespace zemorix::history
