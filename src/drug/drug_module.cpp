#include "drug/drug_module.h"

#include <utility>

#include "drug/image_folder.h"
#include "drug/initial_list_query.h"
#include "shell/form1.h"

namespace zemorix::drug {

DrugModule::DrugModule(shell::Form1& form, const std::string& imageFolder)
    : form_(form), imageFolderUrl_(drug::ImageFolderUrl(imageFolder)) {}

void DrugModule::Bind() {
    shell::Form1& f = form_;
    f.Label3.Click = [this] { Label3_Click(); };
    f.Text16.Change = [this] { Text16_Change(); };
    f.List3.Click = [this] { List3_Click(); };
    f.Combo1Branches.Register(shell::kDrugModule, [this] { Combo1_Click(); });
    f.List6Branches.Register(shell::kDrugModule, [this] { List6_Click(); });
    // The first choice of an initial lists every drug first (the cleared slot): read ahead.
    f.Query().ReadAheadLater([&f] {
        const store::DatabaseConnection& drugs = f.Databases().DrugConnection;
        return store::SharedQuery::ReadAheadText{
            &drugs, InitialListText(""),
            drugs.InitialListCurrent() ? InitialListFromCopy("") : InitialListText("")};
    });
    // A tab's caption label does exactly what the picture under it does.
    const std::pair<InsertTab, std::pair<forms::Control*, forms::Control*>> tabs[] = {
        {InsertTab::BasicInformation, {&f.Picture4, &f.Label12}},
        {InsertTab::Indications, {&f.Picture5, &f.Label13}},
        {InsertTab::Precautions, {&f.Picture6, &f.Label14}},
        {InsertTab::CommonQuestions, {&f.Picture7, &f.Label15}},
    };
    for (const auto& [tab, controls] : tabs) {
        // Captured by value under its own name: clang 14 cannot capture a structured binding.
        controls.first->Click = [this, shown = tab] { ShowTab(shown); };
        controls.second->Click = [this, shown = tab] { ShowTab(shown); };
    }
}

}  // namespace zemorix::drug
