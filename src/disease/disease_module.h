#pragma once

namespace zemorix::shell {
class Form1;
}

namespace zemorix::disease {

// The disease module of the main window: entering it through the navigation bar, choosing
// a department, the department's disease list, opening a disease, and the disease summary
// of the related-diseases list.
class DiseaseModule {
  public:
    explicit DiseaseModule(shell::Form1& form) : form_(form) {}

    // Binds the handlers this module owns to the window's controls.
    void Bind();

    void Label1_Click();
    // The disease branches of the shared Combo1 and List6 clicks.
    void Combo1_Click();
    void List6_Click();
    void Text14_Change();
    void List2_Click();

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::disease
