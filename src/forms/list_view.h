#pragma once

#include <string>
#include <vector>

#include "forms/control.h"

namespace zemorix::forms {

// A list view of single-text items (the related-terms panel). Selecting an item raises no
// event; double-clicking raises DblClick.
class ListView : public Control {
  public:
    ListView(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::ListView, container) {}

    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::string& List(int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item);
    void Clear();

    int SelectedIndex() const { return selected_; }
    void Select(int index);
    std::string SelectedText() const { return selected_ >= 0 ? List(selected_) : std::string(); }

    // Stored column heading.
    std::string Heading;

  private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

}  // namespace zemorix::forms
