#pragma once

namespace zemorix::shell {
class Form1;
}

namespace zemorix::drug {

// The drug module of the main window. So far: the related-drug summary of the search's
// related-drugs list (List3, with the drug ids in List4).
class DrugModule {
  public:
    // Text12 while the module is current.
    static constexpr int kModuleNumber = 2;

    explicit DrugModule(shell::Form1& form) : form_(form) {}

    // Binds the handlers this module owns to the window's controls.
    void Bind();

    void List3_Click();

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::drug
