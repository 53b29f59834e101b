#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/list_box.h"
#include "forms/text_box.h"
#include "fulltext/index_keeper.h"
#include "shell/secondary_window.h"

namespace zemorix::fulltext {

// A record the user opened from the full-text search, and how the main window reaches it: its
// kind, the names that lead there (RecordSource's target and targetRow), the package-insert
// tab of the section where the terms stand, and the terms to highlight.
struct OpenedRecord {
    store::RecordKind kind = store::RecordKind::Disease;
    std::string target;
    std::string targetRow;
    int tab = -1;
    std::vector<std::string> marks;
};

// The full-text search "全文检索": every word of every page. The user types terms (separated
// by blanks; a quoted phrase as written) and the list shows the records that hold them all,
// grouped by kind with each group's count, each row with the section where a term stands and
// the text around it, the terms marked 〖…〗. A record is opened by Enter or a double click:
// the window closes and the opener goes there. Opened modally over the main window.
class Form7 : public shell::SecondaryWindow {
  public:
    // Rows of the first page, over all groups; a group's "more" row shows this many more.
    static constexpr int kPageRows = 50;

    Form7(forms::Desktop& desktop, shell::SharedStore& store);

    void Load() override;
    // The results and the index's caches go with the window; the index stays checked.
    void Unload() override;
    // The button "检索": the terms typed are searched (as they are while typing).
    void Search() override;

    // Takes the outcome of the index's check or rebuild when it has come, and shows it;
    // whether work is still running (the desktop asks again a little later).
    bool Pump();
    // Waits for the index's check or rebuild, then shows its outcome.
    void Await();
    // Waits for the index's check only (not for a rebuild), then shows its outcome.
    void AwaitCheck();

    // The record the user opened, once; none when the window closed without one.
    std::optional<OpenedRecord> TakeChosen();

    // "检索词：" over the entry.
    forms::Label Label3{*this, "Label3"};
    forms::TextBox Text2{*this, "Text2"};
    // What was found, or what is wrong with the index and what to do.
    forms::Label Label5{*this, "Label5"};
    // The button "重建索引", shown when the index cannot be used.
    forms::PictureBox Picture4{*this, "Picture4"};
    forms::Label Label12{*this, "Label12", &Picture4};
    // The rebuild's progress bar and its percentage.
    forms::PictureBox Picture5{*this, "Picture5"};
    forms::PictureBox Picture6{*this, "Picture6", &Picture5};
    forms::Label Label6{*this, "Label6"};
    // The groups and their records.
    forms::ListBox List1{*this, "List1"};

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return Text2; }

  private:
    struct Row {
        enum class Type { Caption, Record, More } type;
        int group;
        size_t hit;
    };

    void BindOwnHandlers();
    std::string DataFolder();
    // The index's state shown: the notice, the rebuild button and the progress bar.
    void ShowIndexState();
    // Searches the typed terms again and shows the first page.
    void Find();
    // List1 from the groups and the rows shown of each, the row `chosen` chosen.
    void Fill(int chosen);
    std::string RecordRow(const store::FullTextHit& hit);
    // Enter or a double click on a row: a record opens, a "more" row shows more.
    void OpenRow();
    void ChooseFirstRecord();

    IndexKeeper keeper_;
    IndexKeeper::State shownState_ = IndexKeeper::State::Unchecked;
    std::vector<store::FullTextTerm> terms_;
    store::FullTextGroups groups_;
    std::array<size_t, store::kRecordKinds> shown_{};
    std::vector<Row> rows_;
    std::map<std::uint32_t, store::FullTextDetail> details_;
    std::optional<OpenedRecord> chosen_;
};

}  // namespace zemorix::fulltext
