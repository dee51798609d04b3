// A list of entries with a cursor that wraps at both ends; shown one entry at a time.
#pragma once
#include <string>
#include <vector>

class SimpleMenu {
public:
    void AddItem(const std::wstring& text) { items_.push_back(text); }
    void AddItems(const SimpleMenu& other);
    // Keeps the cursor where it is; callers follow with MoveToFirst.
    void ClearItems() { items_.clear(); }
    void MoveNext();
    void MovePrev();
    void MoveToFirst() { index_ = 0; }
    // Empty when the cursor stands on no entry.
    std::wstring GetCurrentString() const;
    int GetCurrentIndex() const { return index_; }
    const std::vector<std::wstring>& GetItems() const { return items_; }

private:
    std::vector<std::wstring> items_;
    int index_ = 0;
};
