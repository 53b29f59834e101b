#pragma once

#include <string>

#include "forms/simple_controls.h"
#include "forms/web_view.h"
#include "forms/window.h"
#include "shell/shared_store.h"

namespace zemorix::shell {

// What the two small look-up windows opened from the navigation bar share: a banner with the
// title and the hint, the search button, the bottom panel and the result page; and their
// behaviour: a fresh window at every load (panel colours, centred, blank page), the focus on
// the first entry whenever the window comes to the front, the hover colours, the clipboard
// emptied over the background, dragging by the banner and no context menu on the page. Each
// window adds its entries and its search, and runs its queries through the main window's
// connections and shared query.
class SecondaryWindow : public forms::Window {
  public:
    void Load() override;
    void Activate() override;
    void Unload() override;

    // The search behind the button (its face and its caption).
    virtual void Search() = 0;

    // The shared controls, in their design order.
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::Image Image1{*this, "Image1", &Picture1};
    forms::Label Label1{*this, "Label1", &Picture1};
    forms::Label Label2{*this, "Label2", &Picture1};
    forms::PictureBox Picture3{*this, "Picture3"};
    forms::Label Label11{*this, "Label11", &Picture3};
    forms::PictureBox Picture2{*this, "Picture2"};
    forms::WebView WebBrowser1{*this, "WebBrowser1"};
    // The document of WebBrowser1 whose context-menu event is answered (set on download).
    forms::WebView* M_Dom = nullptr;

  protected:
    // `title`: the banner title; `hint`: the hint under it.
    SecondaryWindow(std::string name, forms::Desktop& desktop, shell::SharedStore& store,
                    std::string caption, std::string title, std::string hint);
    ~SecondaryWindow() override = default;

    // The design values of every control, as the window is created. A window is created
    // afresh each time it opens, so load starts from here: nothing typed or shown survives
    // a closing. Each window adds its own controls' design after the shared ones, and calls
    // Design() at the end of its constructor.
    virtual void Design();
    // The entry that takes the focus whenever the window comes to the front.
    virtual forms::Control& FirstEntry() = 0;

    shell::SharedStore& Store() { return store_; }
    // A typed name without the blanks around it, as it is looked up.
    static std::string WithoutBlanks(const std::string& typed);
    // The page text is shown in WebBrowser1.
    void ShowHtmlPage(const std::string& page);
    // The result page from `top` down to 120 twips above the bottom panel, 240 twips in from
    // either side.
    void PlacePage(int top);
    // A button of the window: a panel with a link-coloured caption in it, as "搜索" is.
    static void DesignButton(forms::PictureBox& panel, forms::Label& caption,
                             const std::string& text);

  private:
    void BindHandlers();
    void Form_MouseMove();
    void Picture3_MouseMove();
    void Title_MouseMove();
    void Picture1_MouseMove();

    shell::SharedStore& store_;
    std::string caption_;
    std::string title_;
    std::string hint_;
};

}  // namespace zemorix::shell
