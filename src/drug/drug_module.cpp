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
    const auto tabs = f.InsertTabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        const auto shown = static_cast<InsertTab>(i);
        tabs[i].picture.Click = [this, shown] { ShowTab(shown); };
        tabs[i].label.Click = [this, shown] { ShowTab(shown); };
    }
}

}  // namespace zemorix::drug
