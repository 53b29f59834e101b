#pragma once

namespace zemorix::shell {
class Form1;
}

namespace zemorix::search {

// The result tabs Option1..Option3 over the related diseases, drugs and articles, the switch
// of the related-terms panel (Check1) and the panel's filling from Text2.
class ResultTabs {
  public:
    explicit ResultTabs(shell::Form1& form) : form_(form) {}

    // Binds the handlers this class owns to the window's controls.
    void Bind();

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Check1_Click();
    void Text2_Change();

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::search
