/*
 * Records the user's way through the main window and the special-population window as steps,
 * replays them for back and forward, and keeps the recent pages and the favourites in the
 * PlaceKeeper. Settle compares what each window shows with lastMain_ and lastPopulation_, and
 * Record turns a new place into a step and the newest recent page. Replay and Open reach a place
 * through the site added for its module; on failure NotReached marks it gone and tries to show the
 * step it left. mainPage_ and otherPage_ tell whether the browser still shows the page its step
 * produced, which OnStep, NoteScroll, Back and ToggleFavourite rely on.
 */
#include "history/navigator.h"

#include <algorithm>
#include <cstdint>

#include "forms/typed_text.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "shell/web_view_presenter.h"

namespace zemorix::history {
// Only the decodable lines become places, but each base keeps every line read. The Scrolled
// handler holds this, so scrolling is noted for as long as the browser calls it.
Navigator::Navigator(shell::Form1& form, PlaceKeeper& keeper)
    : form_(form),
      keeper_(keeper),
      recent_(Read(kRecentList, recentBase_)),
      favourites_(Read(kFavouriteList, favouritesBase_)) {
    // The trimmed places stay in recentBase_ but not in recent_, so the next Keep treats them as
    // removed here and drops them from the file.
    if (recent_.size() > kMostRecent) {
        recent_.resize(kMostRecent);
    }
    form_.WebBrowser1.Scrolled = [this] { NoteScroll(); };
}

// A line that does not decode, or whose texts TypedText changes, stays in `base` with no matching
// line in ours; the next Keep therefore counts it as removed here and writes the cleaned line in
// its place, or nothing.
std::vector<Place> Navigator::Read(const char* list, std::vector<std::string>& base) const {
    base = keeper_.Read(list);
    std::vector<Place> places;
    for (const std::string& line : base) {
        if (std::optional<Place> place = Decode(line)) {
            // The texts are names and a keyword as a user could have chosen or typed them: a
            // control character in them (a settings file edited by hand) is dropped as typing
            // drops it, and never reaches a query.
            for (std::string* text :
                 {&place->item, &place->key, &place->result, &place->choiceText}) {
                *text = forms::TypedText(*text);
            }
            places.push_back(*place);
        }
    }
    return places;
}

// Example: base [A,B], ours [C,A] (C added, B removed here), file now [A,B,D] (D added by the
// other). The first loop gives [C,A], because C is new here and A is still in the file. The second
// loop drops B, which was removed here, and appends D, giving [C,A,D].
std::string Navigator::Keep(const char* list, std::vector<Place>& places,
                            std::vector<std::string>& base, size_t most) {
    std::vector<std::string> ours;
    ours.reserve(places.size());
    for (const Place& place : places) {
        ours.push_back(Encode(place));
    }
    auto holds = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    const PlaceKeeper::Kept kept = keeper_.Update(list, [&](const std::vector<std::string>& now) {
        std::vector<std::string> merged;
        // Ours in our order, except what the other took off since.
        for (const std::string& line : ours) {
            // A line of ours is dropped only when it was in the base and the file no longer has
            // it, so the other instance removed it; duplicates are skipped.
            if ((holds(now, line) || !holds(base, line)) && !holds(merged, line)) {
                merged.push_back(line);
            }
        }
        // Then what the other added, except what this one took off since.
        for (const std::string& line : now) {
            const bool removedHere = holds(base, line) && !holds(ours, line);
            if (!removedHere && !holds(merged, line)) {
                merged.push_back(line);
            }
        }
        // The other's additions come after ours, so they are the first to be cut when the recent
        // list is over kMostRecent.
        if (merged.size() > most) {
            merged.resize(most);
        }
        return merged;
    });
    // The lines kept become the new base even when saving failed, so the next merge starts from
    // what this instance holds. The places are decoded again, so entries the other instance added
    // show up here too.
    base = kept.lines;
    places.clear();
    for (const std::string& line : kept.lines) {
        if (const std::optional<Place> place = Decode(line)) {
            places.push_back(*place);
        }
    }
    return kept.error;
}

std::string Navigator::KeepRecent() {
    return Keep(kRecentList, recent_, recentBase_, kMostRecent);
}

std::string Navigator::KeepFavourites() {
    // SIZE_MAX: the favourites have no limit.
    return Keep(kFavouriteList, favourites_, favouritesBase_, SIZE_MAX);
}

// The first site added for a module number is used; nullptr when none has been added.
shell::PlaceSite* Navigator::SiteOf(int module) const {
    for (shell::PlaceSite* site : sites_) {
        if (site->Module() == module) {
            return site;
        }
    }
    return nullptr;
}

std::optional<Place> Navigator::MainPlace() const {
    const int module = form_.ModuleNumber();
    // The main window never holds a population page, so none is reported for that module.
    shell::PlaceSite* site = module == kPopulationPage ? nullptr : SiteOf(module);
    return site != nullptr ? site->Shown() : std::nullopt;
}

// The population window is looked at first. A new place there is recorded and ends the call. When
// that window closes (the place becomes none), the main window is checked instead.
void Navigator::Settle() {
    shell::PlaceSite* populationSite = SiteOf(kPopulationPage);
    const std::optional<Place> population =
        populationSite != nullptr ? populationSite->Shown() : std::nullopt;
    if (population != lastPopulation_) {
        lastPopulation_ = population;
        if (population) {
            Record(*population);
            return;
        }
    }
    const std::optional<Place> main = MainPlace();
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

// Standing on the same place again records nothing, and the recent list is left unchanged as well.
void Navigator::Record(const Place& place) {
    if (at_ < steps_.size() && steps_[at_].place == place) {
        return;
    }
    // Something new after going back: the steps ahead are gone, as in a browser.
    steps_.resize(std::min(steps_.size(), at_ + 1));
    shell::PlaceSite* site = SiteOf(place.module);
    steps_.push_back({place, site != nullptr ? site->OpenedWith(place) : std::string()});
    // Past kMostSteps the oldest step is dropped, and at_ is taken from the new size, so it stays
    // valid.
    if (steps_.size() > kMostSteps) {
        steps_.erase(steps_.begin());
    }
    at_ = steps_.size() - 1;

    // The place moves to the front instead of appearing twice.
    recent_.erase(std::remove(recent_.begin(), recent_.end(), place), recent_.end());
    recent_.insert(recent_.begin(), place);
    if (recent_.size() > kMostRecent) {
        recent_.resize(kMostRecent);
    }
    const std::string error = KeepRecent();
    // Only the first failure in a run is shown. Each later Record still tries to save again, but
    // stays silent.
    if (!error.empty() && !recentFailureTold_) {
        recentFailureTold_ = true;
        form_.SetStatus(
            "最近浏览的页面没有保存：" + error +
            "。关闭程序后这些记录会丢失；请检查该文件和所在文件夹能否写入、磁盘是否已满。");
    }
}

bool Navigator::OnStep() const {
    return at_ < steps_.size() && !otherPage_ && lastMain_ == steps_[at_].place;
}

void Navigator::NoteScroll() {
    // The scroll is kept only while the browser shows the step's own page, so another view's
    // scrolling never overwrites it.
    if (OnStep() && form_.WebBrowser1.Html() == mainPage_) {
        steps_[at_].scrollTop = form_.WebBrowser1.ScrollTop();
    }
}

void Navigator::Back() {
    // Away from the step it stands on (a view that is no step, such as the article list, or
    // another page in its place), back first brings that step back. A page of the
    // special-population window was left by closing that window: back goes on from it.
    if (at_ < steps_.size() && steps_[at_].place.module != kPopulationPage && !OnStep()) {
        // Replaying at_ itself gives Replay no earlier step to fall back on.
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

bool Navigator::Reach(const Place& place, const std::string& entry) {
    shell::PlaceSite* site = SiteOf(place.module);
    // A module with no site added cannot be reached.
    return site != nullptr && site->Reach(place, entry);
}

bool Navigator::Gone(const Place& place) const {
    return std::find(gone_.begin(), gone_.end(), place) != gone_.end();
}

void Navigator::NotReached(const Place& place, std::optional<size_t> back) {
    if (!Gone(place)) {
        // gone_ holds each place once.
        gone_.push_back(place);
    }
    const std::optional<Subject> subject = SubjectOf(place);
    const std::string named =
        subject ? "【" + subject->kind + "】" + subject->name : TitleOf(place);
    bool restored = false;
    // The earlier step is shown again, unless it is a population page, because the main window
    // cannot hold one. at_ moves there even when reaching it fails.
    if (back && *back < steps_.size()) {
        at_ = *back;
        const Step& step = steps_[*back];
        restored = step.place.module != kPopulationPage && Reach(step.place, step.entry);
    }
    if (!restored) {
        // The notice stands under the name of the record it is about, not under the row the
        // module or the search chose by itself on the way.
        if (subject) {
            for (forms::Label* title : form_.RecordTitles()) {
                if (title->Visible()) {
                    title->SetCaption(subject->name);
                }
            }
        }
        shell::ShowHtmlPage(form_.WebBrowser1,
                            "<html><body><p style=\"margin:2em;font-size:14px;color:#555\">" +
                                shell::EscapedText(named) +
                                " 在现在的数据中已找不到（数据可能已更新或更换），没有打开。"
                                "请从左边的列表或用搜索重新查找。</p></body></html>");
    }
    // Whatever now shows (the restored step or the notice) becomes the main window's page, so the
    // next Settle does not record it.
    lastMain_ = MainPlace();
    MainReached();
    form_.SetStatus(named +
                    " 在现在的数据中已找不到，没有打开。可在“最近浏览”(Ctrl+H) 或“收藏夹”"
                    "(Ctrl+Shift+D) 中选中它，按 Delete 删除。");
}

void Navigator::Replay(size_t step) {
    // The earlier step is passed on only when it differs from the target, so a failed Back onto
    // the same step shows the notice instead of looping.
    const std::optional<size_t> before =
        at_ < steps_.size() && at_ != step ? std::optional<size_t>(at_) : std::nullopt;
    at_ = step;
    const Step target = steps_[step];
    if (!Reach(target.place, target.entry)) {
        NotReached(target.place, before);
        return;
    }
    // Reaching a population page is done in its own window, so the main window's place and page
    // are left alone.
    if (target.place.module == kPopulationPage) {
        return;
    }
    // Should the data have changed, the step becomes what the replay reached, so that the
    // steps ahead are kept.
    lastMain_ = MainPlace();
    MainReached();
    // Checked again because at_ may have moved while the place was being reached; only then is the
    // step updated and its scroll restored.
    if (lastMain_ && at_ == step) {
        steps_[step].place = *lastMain_;
        // The page comes back where the user left it.
        form_.WebBrowser1.ScrollTo(target.scrollTop);
    }
}

bool Navigator::Open(const Place& place) {
    // The step to go back to on failure is known only when the window stands on it.
    const std::optional<size_t> before = OnStep() ? std::optional<size_t>(at_) : std::nullopt;
    if (!Reach(place)) {
        NotReached(place, before);
        return false;
    }
    // Settle records the opened place as a new step, dropping the steps ahead.
    Settle();
    return true;
}

std::string Navigator::ToggleFavourite() {
    // While another page stands in place of the step, nothing is marked.
    const std::optional<Place> place = otherPage_ ? std::nullopt : MainPlace();
    const std::optional<Subject> subject = place ? SubjectOf(*place) : std::nullopt;
    if (!subject) {
        return "当前页面不是疾病、药品或文章，不能收藏";
    }
    const std::string named = subject->name + "（" + subject->kind + "）";
    // Favourites are matched by subject, not by place, so a drug reached through a search unmarks
    // the one marked from its own module. Only the first match is removed.
    const auto marked = std::find_if(favourites_.begin(), favourites_.end(),
                                     [&](const Place& p) { return SubjectOf(p) == subject; });
    if (marked != favourites_.end()) {
        favourites_.erase(marked);
        const std::string error = KeepFavourites();
        return error.empty() ? "已取消收藏：" + named
                             : "取消收藏没有保存：" + error +
                                   "。下次启动时它仍在收藏夹中；请检查该文件和所在文件夹能否写入、"
                                   "磁盘是否已满。";
    }
    favourites_.insert(favourites_.begin(), *place);
    const std::string error = KeepFavourites();
    return error.empty() ? "已收藏：" + named
                         : "收藏没有保存：" + error +
                               "。关闭程序后这个收藏会丢失；请检查该文件和所在文件夹能否写入、"
                               "磁盘是否已满，然后再收藏一次。";
}

void Navigator::RemoveRecent(size_t index) {
    if (index < recent_.size()) {
        recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(index));
        // The keeping error is dropped here.
        KeepRecent();
    }
}

void Navigator::RemoveFavourite(size_t index) {
    if (index < favourites_.size()) {
        favourites_.erase(favourites_.begin() + static_cast<std::ptrdiff_t>(index));
        KeepFavourites();
    }
}

}  // namespace zemorix::history
