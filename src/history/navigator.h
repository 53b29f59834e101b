#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/place.h"
#include "history/place_keeper.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::history {

// The way the user went in the main window, as a browser keeps it: every place opened is a
// step; back and forward move along the steps by replaying them; opening something new after
// going back drops the steps ahead. Beside it, the recent pages (the last 100 places opened,
// newest first) and the favourites (what the user marked), both kept by a PlaceKeeper between
// runs.
class Navigator {
  public:
    static constexpr size_t kMostRecent = 100;
    // The steps kept for back and forward; the oldest go first.
    static constexpr size_t kMostSteps = 500;
    // The names of the lists in the keeper.
    static constexpr const char* kRecentList = "recent";
    static constexpr const char* kFavouriteList = "favourites";

    Navigator(shell::Form1& form, PlaceKeeper& keeper);
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // The window or module that takes and replays the places of its module number: the main
    // window's modules, and the special-population window (kPopulationPage), whose pages the
    // main window does not hold. A place of a number none has taken is never reached.
    void AddSite(shell::PlaceSite& site) { sites_.push_back(&site); }

    // A user action has finished: when the main window shows a place other than the step
    // it stands on, that place is a new step and the newest recent page.
    void Settle();

    // Alt+Left, Alt+Right: the step before or after, replayed; past either end, nothing.
    void Back();
    void Forward();
    bool CanGoBack() const { return at_ > 0; }
    bool CanGoForward() const { return at_ + 1 < steps_.size(); }

    // Opens `place` as a new step (from the recent pages or the favourites). A place whose
    // record is gone from the data opens nothing else: the window goes back to what it showed,
    // the user is told which record is gone and how to take it off the list, and false is
    // returned.
    bool Open(const Place& place);
    // Whether `place` was found gone in this run (the lists mark it).
    bool Gone(const Place& place) const;

    // Ctrl+D: marks what the main window shows as a favourite, or unmarks it when it is one;
    // returns what was done, in the user's words.
    std::string ToggleFavourite();

    const std::vector<Place>& Recent() const { return recent_; }
    const std::vector<Place>& Favourites() const { return favourites_; }
    void RemoveRecent(size_t index);
    void RemoveFavourite(size_t index);

  private:
    // A step: the place, and what belongs to this visit of it: the text the search was opened
    // with (a suggestion "阿莫西林胶囊(安莫欣)" searches for "阿莫西林胶囊"), and how far its page
    // was scrolled when it was left.
    struct Step {
        Place place;
        std::string entry;
        int scrollTop = 0;
    };

    // A new step and the newest recent page, unless the window stands on that step.
    void Record(const Place& place);
    // Whether the main window shows the step it stands on, its page as that step wrote it.
    bool OnStep() const;
    // The user scrolled the main window's page: the step it shows keeps where.
    void NoteScroll();
    shell::PlaceSite* SiteOf(int module) const;
    // The place the main window shows now, as the module on show takes it.
    std::optional<Place> MainPlace() const;
    // Reaches `place` through the window that shows it; a search typed as `entry` when given.
    // False when a row of it is no longer found.
    bool Reach(const Place& place, const std::string& entry = {});
    // `place` could not be reached: the step the window stood on (`back`) is shown again, or,
    // when there is none or it cannot be reached either, the page says what is gone; the
    // user is told.
    void NotReached(const Place& place, std::optional<size_t> back);
    // The main window shows the page of its place (mainPage_).
    void MainReached();
    void Replay(size_t step);
    // Keeps `places` as the list `list`, merged with what another instance of the program kept
    // since (`base`: the lines as last read or kept): what this one added or removed since is
    // applied to the list as it stands now; `places` and `base` become the result. Returns why
    // it could not be kept, or "".
    std::string Keep(const char* list, std::vector<Place>& places, std::vector<std::string>& base,
                     size_t most);
    std::string KeepRecent();
    std::string KeepFavourites();
    std::vector<Place> Read(const char* list, std::vector<std::string>& base) const;

    shell::Form1& form_;
    PlaceKeeper& keeper_;
    std::vector<Step> steps_;
    // The step the window stands on; steps_.size() when there is none.
    size_t at_ = 0;
    std::vector<std::string> recentBase_;
    std::vector<std::string> favouritesBase_;
    std::vector<Place> recent_;
    std::vector<Place> favourites_;
    // A recent page that could not be kept has been reported in this run.
    bool recentFailureTold_ = false;
    // The places found gone in this run.
    std::vector<Place> gone_;
    std::vector<shell::PlaceSite*> sites_;
    // What each window showed when the last action ended: a step is recorded when one of them
    // shows something else, not when the user merely comes back to the main window.
    std::optional<Place> lastMain_;
    std::optional<Place> lastPopulation_;
    // The main window's page when its place was last reached, and whether another page has
    // replaced it since: back then shows the step's own page first.
    std::string mainPage_;
    bool otherPage_ = false;
};

}  // namespace zemorix::history
