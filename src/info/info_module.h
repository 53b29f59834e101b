#pragma once

namespace zemorix::shell {
class Form1;
}

namespace zemorix::info {

// The medication-information module of the main window: entering it lists every article
// title under the search entry (which then narrows them as the user types), and an entry of
// the search's related-articles list shows its article: the stored page, its title above it
// and its related terms in the panel.
class InfoModule {
  public:
    explicit InfoModule(shell::Form1& form) : form_(form) {}

    // Binds the handlers this module owns to the window's controls.
    void Bind();

    void Label4_Click();
    void List5_Click();

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::info
