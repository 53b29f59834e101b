#pragma once

#include <array>
#include <string>

#include "forms/text_box.h"
#include "shell/secondary_window.h"

namespace zemorix::compat {

// The drug compatibility window "药物配伍禁忌查询": one or two drug names, and as the page every
// recorded incompatibility between them, then the interaction texts of the package inserts
// that match each name.
class Form2 : public shell::SecondaryWindow {
  public:
    Form2(forms::Desktop& desktop, shell::SharedStore& store);

    void Search() override;

    // Captions "药品一：" and "药品二：".
    std::array<forms::Label, 2> Label3{{{*this, "Label3(0)"}, {*this, "Label3(1)"}}};
    // Drug one and drug two.
    forms::TextBox Text2{*this, "Text2"};
    forms::TextBox Text3{*this, "Text3"};
    // The link to the prescription check, on the bottom panel; the program binds its click.
    forms::Label Label4{*this, "Label4", &Picture2};

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return Text2; }

  private:
    // The sections of every recorded pair of the two names, in either order.
    void AppendPairs(const std::string& one, const std::string& two, std::string& page);
    // The interaction sections of the package inserts that `sql` finds: the inserts whose
    // medicine_name meets `condition`, which must contain `typed` (the name as looked up).
    void AppendInteractions(const std::string& sql, const std::string& condition,
                            const std::string& typed, std::string& page);
};

}  // namespace zemorix::compat
