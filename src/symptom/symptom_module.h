#pragma once

#include <array>
#include <string_view>

namespace zemorix::shell {
class Form1;
}

namespace zemorix::symptom {

// The symptom module of the main window: entering it through the navigation bar, choosing a
// body region, the region's symptoms, and looking a symptom up, which runs the keyword search
// with the symptom as the key. The result tabs and the view-all toggle stay on screen beside
// the browsing column.
class SymptomModule {
  public:
    // The body regions in drop-down order. The database knows a region only by its index in
    // this list ("0" … "8"), never by its text.
    static constexpr std::array<std::string_view, 9> kRegions{"全身症状", "头部症状", "颈部症状",
                                                              "胸部症状", "腹部症状", "腰部症状",
                                                              "皮肤症状", "四肢症状", "生殖症状"};

    explicit SymptomModule(shell::Form1& form) : form_(form) {}

    // Binds the handlers this module owns to the window's controls.
    void Bind();

    void Label7_Click();
    // The symptom branches of the shared Combo1 and List6 clicks.
    void Combo1_Click();
    void List6_Click();

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::symptom
