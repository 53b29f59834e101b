#pragma once

#include <string>

#include "app/page_window.h"
#include "compat/form2.h"
#include "disease/disease_module.h"
#include "disease/disease_places.h"
#include "disease/view_all_toggle.h"
#include "drug/drug_module.h"
#include "drug/drug_places.h"
#include "forms/window.h"
#include "fulltext/form7.h"
#include "history/navigator.h"
#include "history/place_keeper.h"
#include "history/place_list_window.h"
#include "info/info_module.h"
#include "prescription/form4.h"
#include "search/search_module.h"
#include "search/search_places.h"
#include "shell/form1.h"
#include "special/form3.h"
#include "special/population_window.h"
#include "symptom/symptom_module.h"
#include "symptom/symptom_places.h"

namespace zemorix::app {

// The program put together: the windows and every module, bound to the controls they handle.
// The desktop program, the script driver, the benchmarks and the tests start from here; no
// other code knows all the modules.
class Program {
  public:
    // `imageFolder`: the absolute path of the folder of the package-insert images (KVXQ beside
    // the program). `keeper`: where the recent pages and the favourites are kept between runs
    // (nullptr: in memory, for this run only).
    Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases,
            const std::string& imageFolder = {}, history::PlaceKeeper* keeper = nullptr);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    shell::Form1& Form1() { return form1_; }
    compat::Form2& Form2() { return form2_; }
    special::Form3& Form3() { return form3_; }
    prescription::Form4& Form4() { return form4_; }
    // The recent pages "最近浏览" and the favourites "收藏夹".
    history::PlaceListWindow& Form5() { return form5_; }
    history::PlaceListWindow& Form6() { return form6_; }
    // The full-text search "全文检索" (Ctrl+Shift+F).
    fulltext::Form7& Form7() { return form7_; }
    // The list of every key (F1) and the user's guide (Shift+F1).
    PageWindow& Form8() { return form8_; }
    PageWindow& Form9() { return form9_; }
    history::Navigator& Navigator() { return navigator_; }

    // A user action has been delivered and the model is idle again: the main window's place
    // is recorded for back and forward and the recent pages. The desktop and the driver call
    // it after every action.
    void Settle();
    // The action the user began failed (`cause`, as the user is told it) before the window in
    // front wrote its page: that page belongs to what was shown before, so it gives way to a
    // notice under whatever name the action already set.
    void ActionFailed(const std::string& cause);

    // Opens the prescription check, unless it is open already.
    void OpenPrescriptionCheck();
    // Opens the full-text search, unless it is open already; the record the user opens there
    // is reached once it has closed.
    void OpenFullTextSearch();
    // Work that runs beside the user's (the full-text index's check or rebuild): its outcome
    // taken and shown when it has come; whether any is still running. The desktop calls it
    // again a little later while it is; the driver waits for it (AwaitBackgroundWork).
    bool PumpBackgroundWork() { return form7_.Pump(); }
    void AwaitBackgroundWork() { form7_.Await(); }
    // Opens a page of the program's own (the keys, the guide), unless it is open already.
    void OpenPage(PageWindow& window);
    // Opens a list of places, unless it is open already; the place the user opens there is
    // reached once the list has closed.
    void OpenPlaceList(history::PlaceListWindow& list);

    // The folder of the package-insert images in a program folder: KVXQ beside DB.
    static std::string ImageFolderIn(const std::string& programFolder) {
        return programFolder + "/KVXQ";
    }

  private:
    void AddHistoryCommands();
    // Reaches a record opened in the full-text search, as back and forward reach a place, and
    // highlights the terms in its page.
    void OpenFound(const fulltext::OpenedRecord& found);
    // The windows with a page, the one in front first (a modal window lies over its opener).
    std::vector<shell::SecondaryWindow*> PageWindowsInFront();

    // How many pages each window's view had opened when the last action began.
    std::vector<unsigned long> pagesAtSettle_;

    history::MemoryPlaceKeeper memoryKeeper_;
    shell::Form1 form1_;
    // The secondary windows run their queries through the main window's connections.
    compat::Form2 form2_;
    special::PopulationWindow form3_;
    prescription::Form4 form4_;
    history::Navigator navigator_;
    history::PlaceListWindow form5_;
    history::PlaceListWindow form6_;
    PageWindow form8_;
    PageWindow form9_;
    fulltext::Form7 form7_;
    disease::DiseaseModule disease_{form1_};
    drug::DrugModule drug_;
    search::SearchModule search_{form1_};
    disease::ViewAllToggle viewAll_{form1_};
    symptom::SymptomModule symptom_{form1_};
    info::InfoModule info_{form1_};
    // Each takes and replays the places of its own module for the navigator.
    search::SearchPlaces searchPlaces_{form1_};
    disease::DiseasePlaces diseasePlaces_{form1_};
    drug::DrugPlaces drugPlaces_{form1_};
    symptom::SymptomPlaces symptomPlaces_{form1_};
};

}  // namespace zemorix::app
