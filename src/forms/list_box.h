#pragma once

#include <string>
#include <vector>

#include "forms/control.h"

namespace zemorix::forms {

// A list box, or a drop-down list (ComboBox kind). Setting ListIndex to a different index
// raises Click at once; a user's click on a row always raises Click; Clear empties and
// deselects without an event.
class ListBox : public Control {
  public:
    ListBox(Window& owner, std::string name, ControlKind kind = ControlKind::ListBox,
            Control* container = nullptr)
        : Control(owner, std::move(name), kind, container) {}

    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::string& List(int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item);
    // Room for `count` more rows, so that a list of thousands fills without growing step by
    // step; the list itself is unchanged.
    void Reserve(int count);
    void Clear();

    int ListIndex() const { return listIndex_; }
    void SetListIndex(int index);
    // The selected row's text ("" when nothing is selected); a drop-down list's Text.
    virtual std::string Text() const;

    // The user clicks row `index`.
    void UserSelect(int index);

    // A list that drops down under its entry: it lies over what is beneath it only while it has
    // rows and is open. Emptied, or closed by the user, it covers nothing, and what lay under it
    // shows and is reached again; its rows changing opens it again.
    bool DropsDown() const { return dropsDown_; }
    void SetDropsDown(bool dropsDown);
    void CloseDropDown();
    // Rows whose parts between 〖 and 〗 are marked text (found terms): shown highlighted,
    // without the brackets. A design property, set before the window is shown.
    bool ShowsMarks() const { return showsMarks_; }
    void SetShowsMarks(bool showsMarks) { showsMarks_ = showsMarks; }
    void OpenDropDown();
    bool Drawn() const override {
        return Visible() && !(dropsDown_ && (closed_ || items_.empty()));
    }

  protected:
    // Leaves no row selected, without an event (an edited combo box text).
    void Deselect();

  private:
    // Tells the view when a change of the rows or of the drop-down's state draws the list or
    // takes it away.
    void NoteDrawn(bool drawnBefore);

    std::vector<std::string> items_;
    int listIndex_ = -1;
    bool dropsDown_ = false;
    bool closed_ = false;
    bool showsMarks_ = false;
};

}  // namespace zemorix::forms
