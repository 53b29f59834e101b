#pragma once

namespace zemorix::shell {
class Form1;
}

namespace zemorix::disease {

// The view-all toggle of the search view (Picture8 with its caption Label16): it switches the
// page area between the summary of the selected result and its full page: the disease page,
// or the drug's package insert on its tabs. Also the search for a term double-clicked in the
// related-terms panel, which always leaves the toggle showing the summary.
class ViewAllToggle {
  public:
    explicit ViewAllToggle(shell::Form1& form) : form_(form) {}

    // Binds the handlers this class owns to the window's controls.
    void Bind();

    // A click on the picture or on its caption label.
    void Picture8_Click();
    void ListView1_DblClick();

  private:
    void ShowFullPage();
    void ShowFullDisease();
    void ShowFullDrug();
    void BackToSummary();

    shell::Form1& form_;
};

}  // namespace zemorix::disease
