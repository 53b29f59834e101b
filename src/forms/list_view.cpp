#include "forms/list_view.h"

#include <stdexcept>

namespace zemorix::forms {

void ListView::AddItem(std::string item) {
    items_.push_back(std::move(item));
    if (selected_ < 0) {
        selected_ = 0;  // the first item added is the selected one, as the control does
    }
    Notify(Property::Items);
}

void ListView::Clear() {
    items_.clear();
    selected_ = -1;
    Notify(Property::Items);
}

void ListView::Select(int index) {
    if (index < 0 || index >= ListCount()) {
        throw std::out_of_range("invalid item " + std::to_string(index) + " for " + Name());
    }
    if (index != selected_) {
        selected_ = index;
        Notify(Property::ListIndex);
    }
}

}  // namespace zemorix::forms
