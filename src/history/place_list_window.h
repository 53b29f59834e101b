#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/list_box.h"
#include "history/place.h"
#include "shell/secondary_window.h"

namespace zemorix::history {

// A small window listing places (the recent pages "最近浏览", the favourites "收藏夹"), opened
// modally over the main window. The user opens one (double click, Enter or "打开"): the
// window closes and the opener goes there; "删除" or Delete takes the chosen one off the list.
class PlaceListWindow : public shell::SecondaryWindow {
  public:
    // What the window lists, and how one is taken off.
    struct Source {
        std::function<const std::vector<Place>&()> places;
        std::function<void(size_t index)> remove;
        // Whether a place was found gone from the data (its line says so).
        std::function<bool(const Place&)> gone;
    };

    // `emptyNote`: the line shown over an empty list.
    PlaceListWindow(std::string name, forms::Desktop& desktop, shell::SharedStore& store,
                    std::string title, std::string emptyNote, Source source);

    void Load() override;
    // The button "打开": the chosen place is opened.
    void Search() override;

    // The place the user opened, once; none when the window was closed without opening one.
    std::optional<Place> TakeChosen();

    // The line over the list: how many there are, or the note of an empty list.
    forms::Label Label3{*this, "Label3"};
    forms::ListBox List1{*this, "List1"};
    // The button "删除".
    forms::PictureBox Picture4{*this, "Picture4"};
    forms::Label Label12{*this, "Label12", &Picture4};

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return List1; }

  private:
    void BindOwnHandlers();
    // List1 from the source, the row `chosen` chosen (the last row when it is past the end).
    void Fill(int chosen);
    void RemoveChosen();

    std::string emptyNote_;
    Source source_;
    std::optional<Place> chosen_;
};

}  // namespace zemorix::history
