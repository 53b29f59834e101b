#pragma once

#include <string>

#include "forms/combo_box.h"
#include "forms/text_box.h"
#include "shell/secondary_window.h"

namespace zemorix::special {

// The special-population window "儿童、孕妇、老人用药禁忌查询": a drug name or part of one and a
// population, and as the page the package-insert guidance for that population of every
// drug whose name contains the text.
class Form3 : public shell::SecondaryWindow {
  public:
    Form3(forms::Desktop& desktop, shell::SharedStore& store);

    void Load() override;
    void Search() override;

    forms::Label Label3{*this, "Label3"};
    // The drug name.
    forms::TextBox Text1{*this, "Text1"};
    // The population: "儿童用药", "孕妇用药", "老人用药".
    forms::ComboBox Combo1{*this, "Combo1"};

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return Text1; }
};

}  // namespace zemorix::special
