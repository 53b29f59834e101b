/*
 * Shows a list of places supplied through a Source of callbacks and lets the user open one or
 * delete it. The rows of List1 match source_.places() index for index. Both Search and
 * RemoveChosen depend on this when they turn the list's row back into a place. Opening a place
 * stores a copy in chosen_ and unloads the window. The opener then calls TakeChosen after the
 * close to get it, and gets it only once.
 */
#include "history/place_list_window.h"

#include <algorithm>

#include "forms/key_codes.h"
#include "shell/palette.h"

namespace zemorix::history {

PlaceListWindow::PlaceListWindow(std::string name, forms::Desktop& desktop,
                                 shell::SharedStore& store, std::string title,
                                 std::string emptyNote, Source source)
    : SecondaryWindow(std::move(name), desktop, store, title, title,
                      "(*双击或按回车打开，按 Delete 从列表中删除)"),
      emptyNote_(std::move(emptyNote)),
      source_(std::move(source)) {
    BindOwnHandlers();
    Design();
}

void PlaceListWindow::Design() {
    SecondaryWindow::Design();
    // The hint a little lower, clear of the title's caption.
    Label2.Move(240, 555, 6000, 210);
    Label3.Move(240, 960, 8640, 255);
    Label3.SetFontSize(10.5);
    Label3.SetCaption("");
    // The list stretches down to 120 above Picture2. For example, if Picture2.Top() is 5000, the
    // height is 5000 - 120 - 1320 = 3560.
    List1.Move(240, 1320, 8640, Picture2.Top() - 120 - 1320);
    List1.SetFontSize(12);
    List1.Clear();
    Label11.SetCaption("打开");
    Picture3.Move(9120, 1320, 735, 375);
    Picture4.Move(9120, 1800, 735, 375);
    DesignButton(Picture4, Label12, "删除");
    // The list is the window's content: no page.
    WebBrowser1.Move(240, Picture2.Top() - 120, 0, 0);
    WebBrowser1.SetVisible(false);
}

void PlaceListWindow::Load() {
    // Reset before the base Load, so that closing without opening gives no place left over from an
    // earlier showing.
    chosen_.reset();
    SecondaryWindow::Load();
    Picture4.SetBackColor(shell::kBannerBlue);
    Fill(0);
}

void PlaceListWindow::BindOwnHandlers() {
    List1.DblClick = [this] { Search(); };
    List1.KeyDown = [this](int& keyCode) {
        if (keyCode == forms::kKeyEnter) {
            Search();
        } else if (keyCode == forms::kKeyDelete) {
            RemoveChosen();
        }
    };
    Picture4.Click = [this] { RemoveChosen(); };
    Label12.Click = [this] { RemoveChosen(); };
    Picture4.MouseMove = [this] { Picture4.SetBackColor(shell::kHoverBlue); };
    // The handler that was there is captured by value at bind time and raised first, so the base
    // window's mouse-over behaviour is kept.
    MouseMove = [this, before = MouseMove] {
        forms::Raise(before);
        Picture4.SetBackColor(shell::kBannerBlue);
    };
}

void PlaceListWindow::Fill(int chosen) {
    const std::vector<Place>& places = source_.places();
    List1.Clear();
    for (const Place& place : places) {
        List1.AddItem(TitleOf(place) +
                      (source_.gone && source_.gone(place) ? "（已找不到，可删除）" : ""));
    }
    Label3.SetCaption(places.empty() ? emptyNote_ : "共 " + std::to_string(places.size()) + " 项");
    // An empty list gets no row chosen; std::clamp needs its upper bound (size - 1) to be at least
    // 0.
    if (!places.empty()) {
        // If the last of 5 rows is deleted, Fill(4) runs against 4 places and clamps to row 3.
        List1.SetListIndex(std::clamp(chosen, 0, static_cast<int>(places.size()) - 1));
    }
}

void PlaceListWindow::Search() {
    const std::vector<Place>& places = source_.places();
    const int row = List1.ListIndex();
    // ListIndex is -1 when no row is chosen. It is checked against the source's current size
    // because the source may have changed.
    if (row < 0 || row >= static_cast<int>(places.size())) {
        return;
    }
    chosen_ = places[static_cast<size_t>(row)];
    // The window closes; the opener then goes to the place.
    Unload();
}

void PlaceListWindow::RemoveChosen() {
    const int row = List1.ListIndex();
    if (row < 0 || row >= static_cast<int>(source_.places().size())) {
        return;
    }
    source_.remove(static_cast<size_t>(row));
    // Refilling at the same row puts the next place under the cursor, because the places after it
    // move up one.
    Fill(row);
}

std::optional<Place> PlaceListWindow::TakeChosen() {
    // A moved-from optional still holds a value, so the reset is what makes a second call return
    // none.
    std::optional<Place> chosen = std::move(chosen_);
    chosen_.reset();
    return chosen;
}

}  // namespace zemorix::history
