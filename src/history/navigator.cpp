#include "history/navigator.h"

#include <algorithm>

#include "shell/form1.h"

namespace zemorix::history {
namespace {

// What the user opened a search step with: the search entry's text when the search was for its
// words before "(" (as the search reads a suggestion such as "阿莫西林胶囊(安莫欣)"), else
// nothing, and the step is typed again as its keyword.
std::string OpenedEntry(const shell::Form1& f, const Place& place) {
    if (place.module != shell::kSearchView) {
        return {};
    }
    const std::string& text = f.Text1.Text();
    return text.substr(0, text.find('(')) == place.key ? text : std::string();
}

}  // namespace

Navigator::Navigator(shell::Form1& form, PlaceKeeper& keeper)
    : form_(form), keeper_(keeper), recent_(Read(kRecentList)), favourites_(Read(kFavouriteList)) {
    if (recent_.size() > kMostRecent) {
        recent_.resize(kMostRecent);
    }
    form_.WebBrowser1.Scrolled = [this] { NoteScroll(); };
}

std::vector<Place> Navigator::Read(const char* list) const {
    std::vector<Place> places;
    for (const std::string& line : keeper_.Read(list)) {
        if (const std::optional<Place> place = Decode(line)) {
            places.push_back(*place);
        }
    }
    return places;
}

void Navigator::Keep(const char* list, const std::vector<Place>& places) {
    std::vector<std::string> lines;
    lines.reserve(places.size());
    for (const Place& place : places) {
        lines.push_back(Encode(place));
    }
    keeper_.Write(list, lines);
}

void Navigator::Settle() {
    const std::optional<Place> population = population_.shown ? population_.shown() : std::nullopt;
    if (population != lastPopulation_) {
        lastPopulation_ = population;
        if (population) {
            Record(*population);
            return;
        }
    }
    const std::optional<Place> main = PlaceOf(form_);
    if (main != lastMain_) {
        lastMain_ = main;
        MainReached();
        if (main) {
            Record(*main);
        }
    } else if (form_.WebBrowser1.Html() != mainPage_) {
        otherPage_ = true;
    }
}

void Navigator::MainReached() {
    mainPage_ = form_.WebBrowser1.Html();
    otherPage_ = false;
}

void Navigator::Record(const Place& place) {
    if (at_ < steps_.size() && steps_[at_].place == place) {
        return;
    }
    // Something new after going back: the steps ahead are gone, as in a browser.
    steps_.resize(std::min(steps_.size(), at_ + 1));
    steps_.push_back({place, OpenedEntry(form_, place)});
    if (steps_.size() > kMostSteps) {
        steps_.erase(steps_.begin());
    }
    at_ = steps_.size() - 1;

    recent_.erase(std::remove(recent_.begin(), recent_.end(), place), recent_.end());
    recent_.insert(recent_.begin(), place);
    if (recent_.size() > kMostRecent) {
        recent_.resize(kMostRecent);
    }
    Keep(kRecentList, recent_);
}

bool Navigator::OnStep() const {
    return at_ < steps_.size() && !otherPage_ && lastMain_ == steps_[at_].place;
}

void Navigator::NoteScroll() {
    if (OnStep() && form_.WebBrowser1.Html() == mainPage_) {
        steps_[at_].scrollTop = form_.WebBrowser1.ScrollTop();
    }
}

void Navigator::Back() {
    // Away from the step it stands on (a view that is no step, such as the article list, or
    // another page in its place), back first brings that step back. A page of the
    // special-population window was left by closing that window: back goes on from it.
    if (at_ < steps_.size() && steps_[at_].place.module != kPopulationPage && !OnStep()) {
        Replay(at_);
    } else if (CanGoBack()) {
        Replay(at_ - 1);
    }
}

void Navigator::Forward() {
    if (CanGoForward()) {
        Replay(at_ + 1);
    }
}

void Navigator::Reach(const Place& place, const std::string& entry) {
    if (place.module != kPopulationPage) {
        history::Replay(form_, place, entry);
    } else if (population_.open) {
        population_.open(place);
    }
}

void Navigator::Replay(size_t step) {
    at_ = step;
    const Step target = steps_[step];
    Reach(target.place, target.entry);
    if (target.place.module == kPopulationPage) {
        return;
    }
    // Should the data have changed, the step becomes what the replay reached, so that the
    // steps ahead are kept.
    lastMain_ = PlaceOf(form_);
    MainReached();
    if (lastMain_ && at_ == step) {
        steps_[step].place = *lastMain_;
        // The page comes back where the user left it.
        form_.WebBrowser1.ScrollTo(target.scrollTop);
    }
}

void Navigator::Open(const Place& place) {
    Reach(place);
    Settle();
}

std::string Navigator::ToggleFavourite() {
    const std::optional<Place> place = otherPage_ ? std::nullopt : PlaceOf(form_);
    const std::optional<Subject> subject = place ? SubjectOf(*place) : std::nullopt;
    if (!subject) {
        return "当前页面不是疾病、药品或文章，不能收藏";
    }
    const std::string named = subject->name + "（" + subject->kind + "）";
    const auto marked = std::find_if(favourites_.begin(), favourites_.end(),
                                     [&](const Place& p) { return SubjectOf(p) == subject; });
    if (marked != favourites_.end()) {
        favourites_.erase(marked);
        Keep(kFavouriteList, favourites_);
        return "已取消收藏：" + named;
    }
    favourites_.insert(favourites_.begin(), *place);
    Keep(kFavouriteList, favourites_);
    return "已收藏：" + named;
}

void Navigator::RemoveRecent(size_t index) {
    if (index < recent_.size()) {
        recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(index));
        Keep(kRecentList, recent_);
    }
}

void Navigator::RemoveFavourite(size_t index) {
    if (index < favourites_.size()) {
        favourites_.erase(favourites_.begin() + static_cast<std::ptrdiff_t>(index));
        Keep(kFavouriteList, favourites_);
    }
}

}  // namespace zemorix::history
