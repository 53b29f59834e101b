#pragma once

#include <string>

#include "store/recordset.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::drug {

// The package-insert tabs, in the order of the window's insert tabs (shell::Form1::InsertTabs).
enum class InsertTab { BasicInformation, Indications, Precautions, CommonQuestions };

// The drug module of the main window: entering it through the navigation bar, choosing a
// pinyin initial, the drug list with its manual ids, opening a drug on its package-insert
// tabs, and the related-drug summary of the search's related-drugs list.
class DrugModule {
  public:
    // `imageFolder`: the absolute path of the folder that holds the package-insert images
    // ("" when there is none).
    DrugModule(shell::Form1& form, const std::string& imageFolder);

    // Binds the handlers this module owns to the window's controls.
    void Bind();

    void Label3_Click();
    // The drug branches of the shared Combo1 and List6 clicks.
    void Combo1_Click();
    void List6_Click();
    void Text16_Change();
    void List3_Click();
    // A click on a tab's picture or on its caption label.
    void ShowTab(InsertTab tab);

  private:
    std::string TabBody(InsertTab tab, const store::Recordset& manual) const;
    void SetTabColours(InsertTab shown);
    // The ready-made answers of q_ccmi: each look-up that finds one replaces the page, so the
    // most exact match wins.
    void ReplaceByReadyAnswers(std::string& page);

    shell::Form1& form_;
    // The image folder as the pages name it.
    std::string imageFolderUrl_;
};

}  // namespace zemorix::drug
