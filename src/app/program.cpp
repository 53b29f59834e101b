#include "app/program.h"

#include "app/shortcut_page.h"

namespace zemorix::app {

Program::Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases,
                 const std::string& imageFolder)
    : form1_(desktop, std::move(openDatabases)),
      form2_(desktop, form1_),
      form3_(desktop, form1_),
      form4_(desktop, form1_),
      drug_(form1_, imageFolder) {
    disease_.Bind();
    drug_.Bind();
    search_.Bind();
    viewAll_.Bind();
    symptom_.Bind();
    info_.Bind();
    // "禁忌" opens the compatibility window, "配伍" the special-population window.
    form1_.Label5.Click = [this] { form1_.ShowSecondary(form1_.Label5, form2_); };
    form1_.Label6.Click = [this] { form1_.ShowSecondary(form1_.Label6, form3_); };
    form1_.SetSecondaryWindows({&form2_, &form3_, &form4_});
    // The prescription check: Ctrl+R in the main window and in the compatibility window, and
    // the compatibility window's link.
    for (forms::Window* window :
         {static_cast<forms::Window*>(&form1_), static_cast<forms::Window*>(&form2_)}) {
        window->Shortcuts.push_back(
            {"Ctrl+R", "处方配伍检查", [this] { OpenPrescriptionCheck(); }});
    }
    form2_.Label4.Click = [this] { OpenPrescriptionCheck(); };
    // F1 in the main window: every key of the program, as the page.
    form1_.Shortcuts.push_back(
        {"F1", "快捷键一览", [this] {
             // The empty drop-down of the start would lie over the page: it closes, as a
             // search closes it. One with rows (suggestions, the article list) stays.
             if (form1_.List1.Visible() && form1_.List1.ListCount() == 0) {
                 form1_.List1.SetVisible(false);
             }
             form1_.ShowHtmlPage(form1_.WebBrowser1, ShortcutPage({&form1_, &form2_}));
         }});
}

void Program::OpenPrescriptionCheck() {
    if (!form4_.Visible()) {
        form4_.ShowModal([] {});
    }
}

}  // namespace zemorix::app
