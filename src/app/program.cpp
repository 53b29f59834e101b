#include "app/program.h"

#include "app/command_catalogue.h"
#include "app/shortcut_page.h"
#include "app/user_guide.h"
#include "shell/page_bound.h"
#include "shell/web_view_presenter.h"

#include <algorithm>
#include <initializer_list>

#include "shell/module_numbers.h"

namespace zemorix::app {

Program::Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases,
                 const std::string& imageFolder, history::PlaceKeeper* keeper)
    : form1_(desktop, std::move(openDatabases)),
      form2_(desktop, form1_),
      form3_(desktop, form1_),
      form4_(desktop, form1_),
      navigator_(form1_, keeper != nullptr ? *keeper : memoryKeeper_),
      form5_("Form5", desktop, form1_, "最近浏览", "还没有浏览过的页面。",
             {[this]() -> const std::vector<history::Place>& { return navigator_.Recent(); },
              [this](size_t index) { navigator_.RemoveRecent(index); },
              [this](const history::Place& place) { return navigator_.Gone(place); }}),
      form6_("Form6", desktop, form1_, "收藏夹",
             "还没有收藏。打开疾病、药品或文章后按 " +
                 CommandNamed(command::kFavourite).keys.front() + " 收藏。",
             {[this]() -> const std::vector<history::Place>& { return navigator_.Favourites(); },
              [this](size_t index) { navigator_.RemoveFavourite(index); },
              [this](const history::Place& place) { return navigator_.Gone(place); }}),
      form8_("Form8", desktop, form1_, "快捷键一览", [] { return ShortcutPage(); }),
      form9_("Form9", desktop, form1_, "使用说明", [] { return UserGuidePage(); }),
      form7_(desktop, form1_),
      drug_(form1_, imageFolder) {
    disease_.Bind();
    drug_.Bind();
    search_.Bind();
    viewAll_.Bind();
    symptom_.Bind();
    info_.Bind();
    // "禁忌" opens the compatibility window, "配伍" the special-population window.
    form1_.Label5.Click = [this] { form1_.ShowSecondary(form1_.Label5, form2_); };
    form1_.Label6.Click = [this] { form1_.ShowSecondary(form1_.Label6, form3_); };
    form1_.SetSecondaryWindows(
        {&form2_, &form3_, &form4_, &form5_, &form6_, &form7_, &form8_, &form9_});
    // The prescription check: Ctrl+R in the main window and in the compatibility window, and
    // the compatibility window's link.
    for (forms::Window* window :
         {static_cast<forms::Window*>(&form1_), static_cast<forms::Window*>(&form2_)}) {
        window->Shortcuts.push_back(
            ShortcutFor(command::kPrescriptionCheck, [this] { OpenPrescriptionCheck(); }));
    }
    form2_.Label4.Click = [this] { OpenPrescriptionCheck(); };
    // F1: every key of the program; Shift+F1: the user's guide; each in a window of its own.
    form1_.Shortcuts.push_back(ShortcutFor(command::kKeyList, [this] { OpenPage(form8_); }));
    form1_.Shortcuts.push_back(ShortcutFor(command::kGuide, [this] { OpenPage(form9_); }));
    form1_.Shortcuts.push_back(
        ShortcutFor(command::kFullTextSearch, [this] { OpenFullTextSearch(); }));
    AddHistoryCommands();
}

void Program::OpenFullTextSearch() {
    if (form7_.Visible()) {
        return;
    }
    form7_.ShowModal([this] {
        if (const std::optional<fulltext::OpenedRecord> found = form7_.TakeChosen()) {
            OpenFound(*found);
        }
    });
}

void Program::OpenFound(const fulltext::OpenedRecord& found) {
    using store::RecordKind;
    if (found.kind == RecordKind::Compatibility) {
        // A warning is shown for its pair of drugs in the compatibility window.
        form1_.ShowSecondary(form1_.Label5, form2_);
        form2_.Text2.SetText(found.target);
        form2_.Text3.SetText(found.targetRow);
        form2_.Search();
        form2_.WebBrowser1.Mark(found.marks);
        return;
    }
    shell::Place place;
    place.module = shell::kSearchView;
    place.key = found.target;
    switch (found.kind) {
        case RecordKind::Disease:
            place.resultTab = 1;
            place.result = found.target;
            place.fullPage = true;
            break;
        case RecordKind::Insert:
        case RecordKind::Question:
            place.resultTab = 2;
            place.result = found.targetRow;
            place.fullPage = true;
            place.insertTab = found.kind == RecordKind::Question ? 3 : std::max(found.tab, 0);
            break;
        case RecordKind::Article:
            place.resultTab = 3;
            place.result = found.target;
            break;
        case RecordKind::Compatibility:
            break;
    }
    navigator_.Open(place);
    form1_.WebBrowser1.Mark(found.marks);
}

void Program::AddHistoryCommands() {
    // Each module of the main window takes and replays its own places; the special-population
    // window's pages are steps too: going back or forward to one opens the window on it.
    for (shell::PlaceSite* site : std::initializer_list<shell::PlaceSite*>{
             &searchPlaces_, &diseasePlaces_, &drugPlaces_, &symptomPlaces_, &form3_}) {
        navigator_.AddSite(*site);
    }
    form3_.OpensBy([this] { form1_.ShowSecondary(form1_.Label6, form3_); });
    form1_.Shortcuts.push_back(ShortcutFor(command::kBack, [this] { navigator_.Back(); }));
    form1_.Shortcuts.push_back(ShortcutFor(command::kForward, [this] { navigator_.Forward(); }));
    form1_.Shortcuts.push_back(ShortcutFor(command::kRecent, [this] { OpenPlaceList(form5_); }));
    form1_.Shortcuts.push_back(ShortcutFor(
        command::kFavourite, [this] { form1_.SetStatus(navigator_.ToggleFavourite()); }));
    form1_.Shortcuts.push_back(
        ShortcutFor(command::kFavourites, [this] { OpenPlaceList(form6_); }));
}

std::vector<shell::SecondaryWindow*> Program::PageWindowsInFront() {
    // Form4 opens over Form1 and over Form2; the others over Form1 only.
    return {&form4_, &form8_, &form9_, &form5_, &form6_, &form7_, &form2_, &form3_};
}

void Program::Settle() {
    navigator_.Settle();
    pagesAtSettle_.clear();
    pagesAtSettle_.push_back(form1_.WebBrowser1.PagesOpened());
    for (shell::SecondaryWindow* window : PageWindowsInFront()) {
        pagesAtSettle_.push_back(window->WebBrowser1.PagesOpened());
    }
}

void Program::ActionFailed(const std::string& cause) {
    forms::WebView* front = &form1_.WebBrowser1;
    size_t index = 0;
    const std::vector<shell::SecondaryWindow*> windows = PageWindowsInFront();
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->Visible()) {
            front = &windows[i]->WebBrowser1;
            index = i + 1;
            break;
        }
    }
    const bool rewritten =
        index < pagesAtSettle_.size() && front->PagesOpened() != pagesAtSettle_[index];
    if (!rewritten) {
        shell::ShowHtmlPage(*front, shell::FailedPageNotice(cause));
    }
}

void Program::OpenPlaceList(history::PlaceListWindow& list) {
    if (list.Visible()) {
        return;
    }
    list.ShowModal([this, &list] {
        if (const std::optional<history::Place> place = list.TakeChosen()) {
            navigator_.Open(*place);
        }
    });
}

void Program::OpenPage(PageWindow& window) {
    if (!window.Visible()) {
        window.ShowModal([] {});
    }
}

void Program::OpenPrescriptionCheck() {
    if (!form4_.Visible()) {
        form4_.ShowModal([] {});
    }
}

}  // namespace zemorix::app
