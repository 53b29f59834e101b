#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/list_box.h"
#include "forms/text_box.h"
#include "prescription/interaction_check.h"
#include "shell/secondary_window.h"

namespace zemorix::prescription {

// The prescription check "处方配伍检查": the user builds a list of drugs by name (suggested
// from the drug names, by name or pinyin initials, as they type) and the page shows every pair
// of the list as the compatibility window shows one pair. The list is the window's own and is
// gone when the window closes, as everything typed in the other secondary windows is.
class Form4 : public shell::SecondaryWindow {
  public:
    Form4(forms::Desktop& desktop, shell::SharedStore& store);

    // The button "加入" and Enter in the entry: the chosen suggestion, else the only one, else
    // the drug the typed text names in full joins the list, and the page is checked again. A
    // text that names no drug (pinyin initials among them) joins nothing: Label5 says so.
    void Search() override;
    void Load() override;

    // Caption "药品名：" over the entry, "处方药品：" over the list.
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::TextBox Text2{*this, "Text2"};
    // Beside "药品名：": why a typed text did not join the list; empty otherwise.
    forms::Label Label5{*this, "Label5"};
    // The suggestions for the typed text.
    forms::ListBox List1{*this, "List1"};
    // The drugs of the prescription, in the order they were added.
    forms::ListBox List2{*this, "List2"};
    // "移除" (the chosen drug) and "清空" (every drug) buttons.
    forms::PictureBox Picture4{*this, "Picture4"};
    forms::Label Label12{*this, "Label12", &Picture4};
    forms::PictureBox Picture5{*this, "Picture5"};
    forms::Label Label13{*this, "Label13", &Picture5};

    const std::vector<std::string>& Drugs() const { return drugs_; }

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return Text2; }

  private:
    void BindOwnHandlers();
    void Text2_Change();
    void List1_DblClick();
    void Text2_KeyDown(int& keyCode);
    void List1_KeyDown(int& keyCode);
    void List2_KeyDown(int& keyCode);
    // The name of the drug `typed` names in full (Latin letters in any case); none when no
    // drug has that name.
    std::optional<std::string> DrugNamed(const std::string& typed);
    // Adds the drug `name` unless it is empty or listed already.
    void Add(const std::string& name);
    void RemoveChosen();
    void RemoveAll();
    // List2 from drugs_, the row `chosen` chosen, and the page checked again.
    void Refresh(int chosen);

    InteractionCheck check_;
    std::vector<std::string> drugs_;
};

}  // namespace zemorix::prescription
