#include "radio/RazorOraeClass.h"

RazorOraeClass::RazorOraeClass(const std::wstring& name, bool hidden, bool skipped)
    : name_(name), hidden_(hidden), skipped_(skipped) {}

bool RazorOraeClass::HandleKeyAndInput(KeyCode key) {
    if (!input.IsEnabled()) return OnKey(key);
    input.HandleKey(key);
    // Cancel leaves the entry also when an empty one was completed before and is still open.
    if (input.IsAborted()) {
        AbortInput();
    } else if (input.IsDone()) {
        InputResult result = input.GetResult();
        if (result.GetStr(0, -1, false).empty()) {
            OnInputNext();
        } else {
            OnInputDone(result);
            input.Enable(false);
        }
    }
    return true;
}

void RazorOraeClass::AbortInput() {
    OnInputAbort();
    input.Clear();
    input.Enable(false);
}
