#include "app/program.h"

#include "app/shortcut_page.h"
#include "app/user_guide.h"
#include "shell/page_bound.h"
#include "shell/web_view_presenter.h"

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
             "还没有收藏。打开疾病、药品或文章后按 Ctrl+D 收藏。",
             {[this]() -> const std::vector<history::Place>& { return navigator_.Favourites(); },
              [this](size_t index) { navigator_.RemoveFavourite(index); },
              [this](const history::Place& place) { return navigator_.Gone(place); }}),
      form8_("Form8", desktop, form1_, "快捷键一览",
             [this] {
                 return ShortcutPage({&form1_, &form2_});
             }),
      form9_("Form9", desktop, form1_, "使用说明", [] { return UserGuidePage(); }),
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
    form1_.SetSecondaryWindows({&form2_, &form3_, &form4_, &form5_, &form6_, &form8_, &form9_});
    // The prescription check: Ctrl+R in the main window and in the compatibility window, and
    // the compatibility window's link.
    for (forms::Window* window :
         {static_cast<forms::Window*>(&form1_), static_cast<forms::Window*>(&form2_)}) {
        window->Shortcuts.push_back(
            {"Ctrl+R", "处方配伍检查", [this] { OpenPrescriptionCheck(); }});
    }
    form2_.Label4.Click = [this] { OpenPrescriptionCheck(); };
    // F1: every key of the program; Shift+F1: the user's guide; each in a window of its own.
    form1_.Shortcuts.push_back({"F1", "快捷键一览", [this] { OpenPage(form8_); }});
    form1_.Shortcuts.push_back({"Shift+F1", "使用说明：怎样查询、导入本单位的数据、数据存放在哪里",
                                [this] { OpenPage(form9_); }});
    AddHistoryCommands();
}

void Program::AddHistoryCommands() {
    // The special-population window's pages are steps too: going back or forward to one opens
    // the window on it.
    navigator_.SetPopulationPages({[this] { return form3_.PageShown(); },
                                   [this](const history::Place& place) {
                                       if (!form3_.Visible()) {
                                           form3_.FillAtLoad(place);
                                           form1_.ShowSecondary(form1_.Label6, form3_);
                                       }
                                   }});
    form1_.Shortcuts.push_back(
        {"Alt+Left", "后退：回到上一个浏览的页面", [this] { navigator_.Back(); }});
    form1_.Shortcuts.push_back(
        {"Alt+Right", "前进：回到后退前的页面", [this] { navigator_.Forward(); }});
    form1_.Shortcuts.push_back(
        {"Ctrl+H", "最近浏览：最近打开的 100 个页面", [this] { OpenPlaceList(form5_); }});
    form1_.Shortcuts.push_back({"Ctrl+D", "收藏或取消收藏当前的疾病、药品或文章",
                                [this] { form1_.SetStatus(navigator_.ToggleFavourite()); }});
    form1_.Shortcuts.push_back(
        {"Ctrl+Shift+D", "收藏夹：打开收藏的页面", [this] { OpenPlaceList(form6_); }});
}

std::vector<shell::SecondaryWindow*> Program::PageWindowsInFront() {
    // Form4 opens over Form1 and over Form2; the others over Form1 only.
    return {&form4_, &form8_, &form9_, &form5_, &form6_, &form2_, &form3_};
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
