/*
 * Keeps its entries in insertion order with one cursor. MoveNext and MovePrev wrap around, and on
 * an empty list both leave the cursor at 0, where GetCurrentString returns empty text.
 */
#include "radio/SimpleMenu.h"

void SimpleMenu::AddItems(const SimpleMenu& other) {
    std::vector<std::wstring> copy = other.items_;  // other may be this menu
    items_.insert(items_.end(), copy.begin(), copy.end());
}

void SimpleMenu::MoveNext() {
    ++index_;
    if (index_ >= static_cast<int>(items_.size())) index_ = 0;
}

void SimpleMenu::MovePrev() {
    --index_;
    if (index_ < 0) index_ = items_.empty() ? 0 : static_cast<int>(items_.size()) - 1;
}

std::wstring SimpleMenu::GetCurrentString() const {
    if (index_ < 0 || index_ >= static_cast<int>(items_.size())) return {};
    return items_[index_];
}
