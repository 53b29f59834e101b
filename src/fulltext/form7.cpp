/*
 * Form7 drives a full-text search over an IndexKeeper. Load starts the keeper's background check,
 * and Pump or Await carry its outcome into ShowIndexState, which sets the notice, the rebuild
 * button and the progress bar, and empties the list while the index cannot be used. Find parses
 * the typed terms, gets one group of hits per record kind, and spreads the first page over the
 * groups in turn. Fill writes List1 together with rows_, a parallel vector mapping each list line
 * to a caption, a record or a "more" line. OpenRow stores the chosen record in chosen_ and
 * unloads; the opener collects it through TakeChosen.
 */
#include "fulltext/form7.h"

#include <algorithm>
#include <filesystem>

#include "forms/key_codes.h"
#include "shell/palette.h"

namespace zemorix::fulltext {
namespace {

using KeeperState = IndexKeeper::State;
using store::FullTextHit;

constexpr const char* kCaption = "全文检索";
constexpr int kWidth = 12600;
constexpr int kHeight = 9000;
constexpr int kBarWidth = 6000;
constexpr forms::Color kNoteRed = forms::Rgb(192, 0, 0);
constexpr forms::Color kBarTrough = forms::Rgb(255, 255, 255);

std::string Count(size_t n) {
    return std::to_string(n);
}

}  // namespace

Form7::Form7(forms::Desktop& desktop, shell::SharedStore& store)
    : SecondaryWindow("Form7", desktop, store, kCaption, kCaption,
                      "(*检索所有页面的文字。多个词用空格分开；用引号检索短语；双击或按回车打开)") {
    BindOwnHandlers();
    Design();
}

void Form7::Design() {
    SecondaryWindow::Design();
    // The size is set first because the layout below is derived from ScaleWidth and ScaleHeight.
    Resize(kWidth, kHeight);
    Picture1.Move(0, 0, ScaleWidth(), 825);
    Image1.Move(ScaleWidth() - Image1.Width(), 0, Image1.Width(), Image1.Height());
    Label2.Move(240, 510, 9000, 210);
    Picture2.Move(0, ScaleHeight() - 375, ScaleWidth(), 375);

    Label3.Move(240, 960, 1080, 255);
    Label3.SetFontSize(10.5);
    Label3.SetCaption("检索词：");
    Text2.SetFontSize(12);
    Text2.SetText("");
    Text2.Move(240, 1320, 8760, 375);
    Label11.SetCaption("检索");
    Picture3.Move(9120, 1320, 735, 375);
    Picture4.Move(9960, 1320, 1455, 375);
    DesignButton(Picture4, Label12, "重建索引");
    Label12.Move(120, 60, 1215, 240);
    Picture4.SetVisible(false);
    Label5.Move(240, 1800, ScaleWidth() - 480, 480);
    Label5.SetFontSize(10.5);
    Label5.SetCaption("");
    Label5.SetForeColor(forms::kSysButtonText);
    // Picture5 is the white trough. Picture6 inside it starts at width 0, and ShowIndexState
    // widens it with the percentage.
    Picture5.Move(240, 2340, kBarWidth, 255);
    Picture5.SetBackColor(kBarTrough);
    Picture6.Move(0, 0, 0, 255);
    Picture6.SetBackColor(shell::kBannerBlue);
    Label6.Move(240 + kBarWidth + 120, 2340, 3000, 255);
    Label6.SetFontSize(10.5);
    Label6.SetCaption("");
    for (forms::Control* bar :
         {static_cast<forms::Control*>(&Picture5), static_cast<forms::Control*>(&Label6)}) {
        bar->SetVisible(false);
    }
    // The list fills the height from 2700 down to 120 twips above the bottom bar Picture2.
    List1.Move(240, 2700, ScaleWidth() - 480, Picture2.Top() - 120 - 2700);
    List1.SetFontSize(10.5);
    List1.SetShowsMarks(true);
    List1.Clear();
    // The list is the window's content: no page.
    WebBrowser1.Move(240, Picture2.Top() - 120, 0, 0);
    WebBrowser1.SetVisible(false);
}

void Form7::BindOwnHandlers() {
    Text2.Change = [this] { Find(); };
    // Enter or Down in the entry moves into the list onto the first record row, skipping group
    // captions.
    Text2.KeyDown = [this](int& keyCode) {
        if (keyCode == forms::kKeyEnter || keyCode == forms::kKeyDown) {
            ChooseFirstRecord();
        }
    };
    List1.DblClick = [this] { OpenRow(); };
    List1.KeyDown = [this](int& keyCode) {
        if (keyCode == forms::kKeyEnter) {
            OpenRow();
        }
    };
    Picture4.Click = [this] {
        keeper_.Rebuild();
        ShowIndexState();
    };
    // The label lies over the button, so a click on it runs the same handler. The function is
    // copied here, so it must already be bound above.
    Label12.Click = Picture4.Click;
    Picture4.MouseMove = [this] { Picture4.SetBackColor(shell::kHoverBlue); };
    // Keeps whatever MouseMove handler was set before and runs it first. A move over the window
    // rather than the button then resets the button's hover colour.
    MouseMove = [this, before = MouseMove] {
        forms::Raise(before);
        Picture4.SetBackColor(shell::kBannerBlue);
    };
}

// The index belongs to the folder that holds the disease database.
std::string Form7::DataFolder() {
    return std::filesystem::path(Store().Databases().DiseaseConnection.path())
        .parent_path()
        .string();
}

void Form7::Load() {
    // A choice left from an earlier opening is dropped, so TakeChosen cannot return it after this
    // showing.
    chosen_.reset();
    terms_.clear();
    groups_ = {};
    rows_.clear();
    details_.clear();
    SecondaryWindow::Load();
    Picture4.SetBackColor(shell::kBannerBlue);
    // Check returns at once for a folder already checked. Poll then takes an outcome that has
    // already finished, so a cached result is shown without waiting.
    keeper_.Check(DataFolder());
    keeper_.Poll();
    shownState_ = KeeperState::Unchecked;
    ShowIndexState();
}

void Form7::Unload() {
    SecondaryWindow::Unload();
    terms_.clear();
    groups_ = {};
    rows_.clear();
    details_.clear();
    List1.Clear();
    // Several megabytes at a real reference's size, held for a window opened now and then.
    if (store::FullTextIndex* index = keeper_.Index()) {
        index->ReleaseMemory();
    }
}

void Form7::Search() {
    Find();
}

bool Form7::Pump() {
    const bool working = keeper_.Poll();
    // While rebuilding, the state is redrawn on every pump even without a change, so the progress
    // bar advances.
    if (keeper_.state() != shownState_ || keeper_.state() == KeeperState::Rebuilding) {
        // Worked out before ShowIndexState overwrites shownState_; otherwise the change to Ready
        // could not be seen.
        const bool becameReady =
            keeper_.state() == KeeperState::Ready && shownState_ != KeeperState::Ready;
        ShowIndexState();
        // A closed window only records the state; the search runs when a visible window first sees
        // the index become ready.
        if (becameReady && Visible()) {
            Find();
        }
    }
    return working;
}

void Form7::Await() {
    keeper_.Await();
    Pump();
}

void Form7::AwaitCheck() {
    // Only the check is waited for; a rebuild keeps running and is picked up by later Pump calls.
    if (keeper_.state() == KeeperState::Checking) {
        Await();
    }
}

void Form7::ShowIndexState() {
    const KeeperState state = keeper_.state();
    shownState_ = state;
    std::string notice;
    switch (state) {
        case KeeperState::Unchecked:
        case KeeperState::Checking:
            notice = "正在检查全文检索索引是否与当前数据一致，请稍候……";
            break;
        case KeeperState::Ready:
            break;
        case KeeperState::Stale:
            notice =
                "全文检索索引与当前数据不一致（数据已更新），为免漏查已停用。请按“重建索引”在本机"
                "重新建立；建立期间可以关闭本窗口，继续使用其他功能。";
            break;
        case KeeperState::Missing:
            notice =
                "没有找到全文检索索引。请按“重建索引”在本机建立；建立期间可以关闭本窗口，继续使用"
                "其他功能。";
            break;
        case KeeperState::Rebuilding:
            notice = "正在重建全文检索索引，完成后自动检索。可以先关闭本窗口，继续使用其他功能。";
            break;
        case KeeperState::Failed:
            notice = "重建全文检索索引失败（" + keeper_.Failure() +
                     "）。请确认磁盘有足够空间后，再按“重建索引”。";
            break;
    }
    const bool usable = state == KeeperState::Ready;
    // The button appears only in states the user can cure by rebuilding; Failed allows another
    // try.
    Picture4.SetVisible(state == KeeperState::Stale || state == KeeperState::Missing ||
                        state == KeeperState::Failed);
    const bool building = state == KeeperState::Rebuilding;
    Picture5.SetVisible(building);
    Label6.SetVisible(building);
    if (building) {
        const int percent = keeper_.Percent();
        // Example: 37% gives 6000 * 37 / 100 = 2220 twips of the 6000-twip trough.
        Picture6.Move(0, 0, kBarWidth * percent / 100, 255);
        Label6.SetCaption("已完成 " + std::to_string(percent) + "%");
    }
    if (!usable) {
        // Work in progress (Checking, Rebuilding) is shown in normal text. Unchecked, Stale,
        // Missing and Failed are shown in red.
        Label5.SetForeColor(state == KeeperState::Checking || state == KeeperState::Rebuilding
                                ? forms::kSysButtonText
                                : kNoteRed);
        Label5.SetCaption(notice);
        // rows_ is emptied with the list, so OpenRow cannot map a stale selection.
        List1.Clear();
        rows_.clear();
    }
}

void Form7::Find() {
    store::FullTextIndex* index = keeper_.Index();
    // Without a usable index, the state notice is shown in place of results.
    if (index == nullptr) {
        ShowIndexState();
        return;
    }
    terms_ = store::ParseFullTextQuery(Text2.Text());
    groups_ = {};
    details_.clear();
    Label5.SetForeColor(forms::kSysButtonText);
    // An empty query leaves an empty list and no count.
    if (terms_.empty()) {
        shown_ = {};
        Label5.SetCaption("");
        Fill(-1);
        return;
    }
    try {
        groups_ = index->Find(terms_, kPageRows);
    } catch (const std::exception& error) {
        // groups_ was already emptied above, so Fill(-1) shows an empty list under the error.
        Label5.SetForeColor(kNoteRed);
        Label5.SetCaption(std::string("读取数据时出错（") + error.what() +
                          "）。数据文件可能已被更改，请重新启动程序。");
        Fill(-1);
        return;
    }
    // The first page: a row of each group in turn, until the page is full.
    shown_ = {};
    // Round-robin fill. Example with group sizes 3, 100, 0, 60: three rounds exhaust the first
    // group (9 placed), then groups 1 and 3 alternate until 50, ending at 3, 24, 0, 23.
    for (int placed = 0, round = 0; placed < kPageRows; ++round) {
        bool any = false;
        for (size_t g = 0; g < groups_.size() && placed < kPageRows; ++g) {
            if (shown_[g] < groups_[g].size()) {
                ++shown_[g];
                ++placed;
                any = true;
            }
        }
        // Stops once every group is exhausted before the page is full.
        if (!any) {
            break;
        }
    }
    size_t all = 0;
    std::string byKind;
    // Group index g is the record kind. Only non-empty groups are named, joined by "，", while
    // `all` sums every group.
    for (size_t g = 0; g < groups_.size(); ++g) {
        all += groups_[g].size();
        if (!groups_[g].empty()) {
            byKind += std::string(byKind.empty() ? "" : "，") +
                      std::string(store::KindCaption(static_cast<store::RecordKind>(g))) + " " +
                      Count(groups_[g].size());
        }
    }
    if (all == 0) {
        Label5.SetForeColor(kNoteRed);
        Label5.SetCaption(
            "没有找到同时包含这些词的页面。请减少检索词，或换一种写法（全角与半角"
            "字符不同）。");
    } else {
        Label5.SetCaption("共找到 " + Count(all) + " 条：" + byKind);
    }
    Fill(-1);
}

std::string Form7::RecordRow(const FullTextHit& hit) {
    // Details are read lazily, only for rows shown, and cached by record. Find clears the cache on
    // each new query.
    auto detail = details_.find(hit.record);
    if (detail == details_.end()) {
        store::FullTextDetail made;
        try {
            made = keeper_.Index()->Detail(hit, terms_);
        } catch (const std::exception&) {
            // A failed read is cached too, so this search does not retry it; the row shows a
            // placeholder name.
            made.name = "（无法读取）";
        }
        detail = details_.emplace(hit.record, std::move(made)).first;
    }
    const store::FullTextDetail& d = detail->second;
    // Four spaces indent the record under its caption, and full-width spaces separate name,
    // section and snippet.
    return "    " + d.name + "　" + d.section + "　" + d.snippet;
}

void Form7::Fill(int chosen) {
    // rows_[i] describes List1 item i. Example: a group of 30 with 24 shown gives a caption, 24
    // record rows, then a "more" row reading "还有 6 条".
    rows_.clear();
    std::vector<std::string> items;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const std::vector<FullTextHit>& group = groups_[g];
        if (group.empty()) {
            continue;
        }
        const int index = static_cast<int>(g);
        rows_.push_back({Row::Type::Caption, index, 0});
        items.push_back(std::string(store::KindCaption(static_cast<store::RecordKind>(g))) + "（" +
                        Count(group.size()) + "）");
        for (size_t i = 0; i < shown_[g]; ++i) {
            rows_.push_back({Row::Type::Record, index, i});
            items.push_back(RecordRow(group[i]));
        }
        if (shown_[g] < group.size()) {
            rows_.push_back({Row::Type::More, index, 0});
            items.push_back("    …… 显示更多" +
                            std::string(store::KindCaption(static_cast<store::RecordKind>(g))) +
                            "（还有 " + Count(group.size() - shown_[g]) + " 条）");
        }
    }
    List1.Clear();
    List1.Reserve(static_cast<int>(items.size()));
    for (std::string& item : items) {
        List1.AddItem(std::move(item));
    }
    // -1 leaves no selection. After a "more" row is opened, the same index lands on the first
    // newly shown record of that group.
    if (chosen >= 0 && chosen < List1.ListCount()) {
        List1.SetListIndex(chosen);
    }
}

void Form7::ChooseFirstRecord() {
    // Caption and "more" rows are skipped; with no record rows nothing happens.
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].type == Row::Type::Record) {
            SetFocus(List1);
            List1.UserSelect(static_cast<int>(r));
            return;
        }
    }
}

void Form7::OpenRow() {
    const int row = List1.ListIndex();
    // ListIndex is negative when nothing is selected.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    const Row chosen = rows_[static_cast<size_t>(row)];
    const auto g = static_cast<size_t>(chosen.group);
    if (chosen.type == Row::Type::More) {
        // Clamped to the group's size. Example: 24 shown of 30 plus 50 gives 30.
        shown_[g] = std::min(groups_[g].size(), shown_[g] + kPageRows);
        if (keeper_.Index() != nullptr) {
            keeper_.Index()->OrderFirst(groups_[g], shown_[g]);
        }
        Fill(row);
        return;
    }
    if (chosen.type != Row::Type::Record) {
        return;
    }
    const FullTextHit& hit = groups_[g][chosen.hit];
    const auto detail = details_.find(hit.record);
    // A record whose detail could not be read, or that has no target, stays closed and the window
    // stays open.
    if (detail == details_.end() || detail->second.target.empty()) {
        Label5.SetForeColor(kNoteRed);
        Label5.SetCaption("这条记录在当前数据中没有可以打开的页面。");
        return;
    }
    OpenedRecord opened{detail->second.kind,
                        detail->second.target,
                        detail->second.targetRow,
                        detail->second.tab,
                        {}};
    for (const store::FullTextTerm& term : terms_) {
        opened.marks.push_back(term.typed);
    }
    // chosen_ outlives Unload, which does not clear it; only Load and TakeChosen do.
    chosen_ = std::move(opened);
    // The window closes; the opener then goes to the record.
    Unload();
}

std::optional<OpenedRecord> Form7::TakeChosen() {
    // A moved-from optional still holds a value, so reset is what makes a second call return
    // nothing.
    std::optional<OpenedRecord> chosen = std::move(chosen_);
    chosen_.reset();
    return chosen;
}

}  // namespace zemorix::fulltext
