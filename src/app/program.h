#pragma once

#include <string>

#include "disease/disease_module.h"
#include "drug/drug_module.h"
#include "forms/window.h"
#include "shell/form1.h"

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

    // The folder of the package-insert images in a program folder: KVXQ beside DB.
    static std::string ImageFolderIn(const std::string& programFolder) {
        return programFolder + "/KVXQ";
    }

  private:
    shell::Form1 form1_;
    disease::DiseaseModule disease_{form1_};
    drug::DrugModule drug_;
};

}  // namespace zemorix::app
