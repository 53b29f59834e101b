#pragma once

#include <string>

#include "store/query_forms.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::search {

// The search entry Text1 with its prompt Text11 and the suggestion list List1: every change
// of the entry refills the list with prefix matches from diseases and drugs (in the
// information module: the articles that contain the text), and the keyboard steps between
// the entry and the list.
class LiveFilter {
  public:
    explicit LiveFilter(shell::Form1& form) : form_(form) {}

    // Binds the handlers this class owns to the window's controls.
    void Bind();

    void Text1_Change();
    void Text1_KeyDown(int& keyCode);
    void Text1_KeyPress(int& keyAscii);
    void Text1_LostFocus();
    void Text11_GotFocus();
    void Text12_Change();
    void List1_KeyDown(int& keyCode);
    void List1_KeyPress(int& keyAscii);

  private:
    void FillSuggestions(const std::string& text);
    void FillArticles(const std::string& text);
    void FillAllArticles();

    shell::Form1& form_;
    store::QueryForms forms_;
};

}  // namespace zemorix::search
