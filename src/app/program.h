#pragma once

#include "disease/disease_module.h"
#include "drug/drug_module.h"
#include "forms/window.h"
#include "search/search_module.h"
#include "shell/form1.h"

namespace zemorix::app {

// The program put together: the windows and every module, bound to the controls they handle.
// The desktop program, the script driver, the benchmarks and the tests start from here; no
// other code knows all the modules.
class Program {
  public:
    Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    shell::Form1& Form1() { return form1_; }

  private:
    shell::Form1 form1_;
    disease::DiseaseModule disease_{form1_};
    drug::DrugModule drug_{form1_};
    search::SearchModule search_{form1_};
};

}  // namespace zemorix::app
