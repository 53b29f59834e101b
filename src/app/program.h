#pragma once

#include <string>

#include "compat/form2.h"
#include "disease/disease_module.h"
#include "disease/view_all_toggle.h"
#include "drug/drug_module.h"
#include "forms/window.h"
#include "info/info_module.h"
#include "prescription/form4.h"
#include "search/search_module.h"
#include "shell/form1.h"
#include "special/form3.h"
#include "symptom/symptom_module.h"

namespace zemorix::app {

// The program put together: the windows and every module, bound to the controls they handle.
// The desktop program, the script driver, the benchmarks and the tests start from here; no
// other code knows all the modules.
class Program {
  public:
    // `imageFolder`: the absolute path of the folder of the package-insert images (KVXQ beside
    // the program).
    Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases,
            const std::string& imageFolder = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    shell::Form1& Form1() { return form1_; }
    compat::Form2& Form2() { return form2_; }
    special::Form3& Form3() { return form3_; }
    prescription::Form4& Form4() { return form4_; }

    // Opens the prescription check, unless it is open already.
    void OpenPrescriptionCheck();

    // The folder of the package-insert images in a program folder: KVXQ beside DB.
    static std::string ImageFolderIn(const std::string& programFolder) {
        return programFolder + "/KVXQ";
    }

  private:
    shell::Form1 form1_;
    // The secondary windows run their queries through the main window's connections.
    compat::Form2 form2_;
    special::Form3 form3_;
    prescription::Form4 form4_;
    disease::DiseaseModule disease_{form1_};
    drug::DrugModule drug_;
    search::SearchModule search_{form1_};
    disease::ViewAllToggle viewAll_{form1_};
    symptom::SymptomModule symptom_{form1_};
    info::InfoModule info_{form1_};
};

}  // namespace zemorix::app
