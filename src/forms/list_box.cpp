/*
 * Keeps a list box's rows and selection and reports each change to the view through Notify.
 * Methods that may show or hide a drop-down record Drawn() first and pass it to NoteDrawn, which
 * reports Visible only if that state flips.
 */
#include "forms/list_box.h"

#include <stdexcept>

namespace zemorix::forms {

void ListBox::AddItem(std::string item) {
    const bool drawnBefore = Drawn();
    items_.push_back(std::move(item));
    // Any change of the rows reopens a closed drop-down, so adding a row shows it again.
    closed_ = false;
    Notify(Property::Items);
    NoteDrawn(drawnBefore);
}

void ListBox::Reserve(int count) {
    if (count > 0) {
        items_.reserve(items_.size() + static_cast<size_t>(count));
    }
}

void ListBox::Clear() {
    const bool drawnBefore = Drawn();
    // Taken before clearing, so ListIndex is notified only when a row was selected; Clear raises
    // no Click.
    const bool hadSelection = listIndex_ != -1;
    items_.clear();
    listIndex_ = -1;
    closed_ = false;
    Notify(Property::Items);
    if (hadSelection) {
        Notify(Property::ListIndex);
    }
    NoteDrawn(drawnBefore);
}

void ListBox::SetDropsDown(bool dropsDown) {
    const bool drawnBefore = Drawn();
    dropsDown_ = dropsDown;
    closed_ = false;
    NoteDrawn(drawnBefore);
}

void ListBox::CloseDropDown() {
    const bool drawnBefore = Drawn();
    // A plain list can't be closed: closed_ becomes true only while the list drops down.
    closed_ = dropsDown_;
    NoteDrawn(drawnBefore);
}

void ListBox::OpenDropDown() {
    const bool drawnBefore = Drawn();
    closed_ = false;
    NoteDrawn(drawnBefore);
}

void ListBox::NoteDrawn(bool drawnBefore) {
    if (Drawn() != drawnBefore) {
        Notify(Property::Visible);
    }
}

void ListBox::SetListIndex(int index) {
    // -1 passes and deselects; with no rows, -1 is the only index that passes.
    if (index < -1 || index >= ListCount()) {
        throw std::out_of_range("invalid list index " + std::to_string(index) + " for " + Name());
    }
    if (index == listIndex_) {
        return;
    }
    listIndex_ = index;
    Notify(Property::ListIndex);
    Raise(Click);
}

std::string ListBox::Text() const {
    return listIndex_ >= 0 ? List(listIndex_) : std::string();
}

void ListBox::Deselect() {
    if (listIndex_ != -1) {
        listIndex_ = -1;
        Notify(Property::ListIndex);
    }
}

void ListBox::UserSelect(int index) {
    // Unlike SetListIndex, -1 is refused here, and Click is raised even when the row was already
    // selected.
    if (index < 0 || index >= ListCount()) {
        throw std::out_of_range("invalid list index " + std::to_string(index) + " for " + Name());
    }
    if (index != listIndex_) {
        listIndex_ = index;
        Notify(Property::ListIndex);
    }
    Raise(Click);
}

}  // namespace zemorix::forms
