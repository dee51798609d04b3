// The scripted user: works the controls as a person would through their widgets (clicks,
// typed text, chosen entries, the arrows of an up-down), with the same notifications to the
// dialog, and reads back what they show.
#include <algorithm>
#include <cwctype>

#include "dialog_internal.h"
#include "platform/dialog.h"
#include "platform/utf8.h"

namespace platform {
namespace {

using dialog_detail::ControlState;

// Upper bound on arrow clicks, so UserSetUpDown ends even when the owner keeps changing each step.
constexpr int kMaxUserSteps = 1000;

// Sends WM_COMMAND to the parent, as a real control does: the id and code go in wParam and the
// control's handle in lParam.
void Notify(WindowHandle control, int code) {
    SendMessage(GetParent(control), WM_COMMAND, MakeCommandParam(GetDlgCtrlID(control), code),
                static_cast<LParam>(control));
}

// Orders the bounds first, as Clamp does, so a range that runs downwards still works.
bool InRange(const ControlState& state, int value) {
    return value >= std::min(state.minimum, state.maximum) &&
           value <= std::max(state.minimum, state.maximum);
}

// Depth-first: each child is checked before its own descendants. With shownOnly, a match counts
// only if it and all its ancestors are visible.
WindowHandle FindControlIn(WindowHandle root, int id, bool shownOnly) {
    for (WindowHandle child : GetChildren(root)) {
        if (GetDlgCtrlID(child) == id && (!shownOnly || IsWindowShown(child))) return child;
        if (WindowHandle found = FindControlIn(child, id, shownOnly)) return found;
    }
    return 0;
}

// The state of a control that a user could work now; none, with the reason, otherwise.
std::optional<ControlState> UsableState(WindowHandle control, std::string& error) {
    // Checks in order: known control, its own visibility flag, then enabled. The first failure
    // sets the error, so a hidden and disabled control reports "hidden".
    auto state = dialog_detail::GetState(control);
    if (!state) {
        error = "not a control";
    } else if (!IsWindowVisible(control)) {
        error = "control " + std::to_string(state->id) + " is hidden";
    } else if (!state->enabled) {
        error = "control " + std::to_string(state->id) + " is disabled";
    } else {
        return state;
    }
    return std::nullopt;
}

bool ParseInt(const std::wstring& text, int& value) {
    // At most 9 characters, so std::stoi cannot overflow: "999999999" and "-99999999" both fit an
    // int. Only an optional leading minus and digits are taken; a plus sign, spaces or a lone "-"
    // are refused.
    if (text.empty() || text.size() > 9) return false;
    std::size_t start = text[0] == L'-' ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    value = std::stoi(text);
    return true;
}

// Radio buttons check themselves and clear the others of their group when pressed.
void PressRadio(WindowHandle radio) {
    auto state = dialog_detail::GetState(radio);
    if (!state) return;
    // Only radio buttons with the same parent and the same group number are touched. Each sibling
    // is set checked or cleared, and the button itself ends up checked.
    for (WindowHandle sibling : GetChildren(GetParent(radio))) {
        auto other = dialog_detail::GetState(sibling);
        if (!other || other->type != ControlType::RadioButton ||
            other->radioGroup != state->radioGroup)
            continue;
        dialog_detail::SetChecked(sibling, sibling == radio);
    }
}

bool UserSetEdit(WindowHandle edit, const ControlState& state, const std::wstring& value,
                 std::string& error) {
    // A read-only edit refuses before anything changes, so no EN_CHANGE is sent.
    if (state.style & CS_READONLY) {
        error = "control " + std::to_string(state.id) + " is read-only";
        return false;
    }
    std::wstring text = value;
    // The text is truncated to the limit before upper-casing. With limit 3, "abcd" becomes "ABC".
    if (state.limit > 0 && static_cast<int>(text.size()) > state.limit) text.resize(state.limit);
    if (state.style & CS_UPPERCASE)
        for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    // EN_CHANGE is sent only when the final text differs from the window's current text.
    if (text != GetWindowText(edit)) {
        SetWindowText(edit, text);
        Notify(edit, EN_CHANGE);
    }
    // A typed text that the edit changed (upper case, limit) shows as the edit keeps it.
    if (text != value) dialog_view::Sync(edit);
    return true;
}

bool UserSetUpDown(WindowHandle upDown, const ControlState& state, const std::wstring& value,
                   std::string& error) {
    int target;
    if (!ParseInt(value, target)) {
        error = "an up-down takes a number";
        return false;
    }
    // As a person would: one click at a time towards the number, until it is reached, passed
    // or a click changes nothing.
    for (int step = 0; step < kMaxUserSteps; ++step) {
        int pos = UpDownGetPos(upDown);
        if (pos == target) return true;
        int direction = target > pos ? 1 : -1;
        dialog_detail::StepBy(upDown, direction);
        int now = UpDownGetPos(upDown);
        // A positive product means the position has gone past the target in the direction of
        // travel.
        if (now == pos || (now - target) * direction > 0) break;
    }
    if (UpDownGetPos(upDown) != target)
        error = "up-down " + std::to_string(state.id) + " stopped at " +
                std::to_string(UpDownGetPos(upDown));
    return UpDownGetPos(upDown) == target;
}

}  // namespace

namespace dialog_detail {

// Indexes outside the entries, and controls other than drop-down lists and tab controls, are
// ignored. Choosing the entry that is already selected sends nothing.
void UserSelectEntry(WindowHandle control, int index) {
    auto state = GetState(control);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) return;
    if (state->type == ControlType::DropDownList) {
        if (index == state->selection) return;
        ListSetCurSel(control, index);
        Notify(control, CBN_SELCHANGE);
        return;
    }
    if (state->type != ControlType::TabControl || index == state->selection) return;
    WindowHandle parent = GetParent(control);
    // The same header is reused for TCN_SELCHANGE after only its code changes; the parent gets a
    // pointer to it in lParam.
    NotifyHeader header{control, static_cast<std::uintptr_t>(state->id), TCN_SELCHANGING};
    // A nonzero answer to TCN_SELCHANGING refuses the change, and the selection stays as it was.
    if (SendMessage(parent, WM_NOTIFY, static_cast<WParam>(state->id),
                    reinterpret_cast<LParam>(&header)) != 0) {
        dialog_view::Refresh(control);  // refused: the widget goes back to the old tab
        return;
    }
    TabSetCurSel(control, index);
    header.code = TCN_SELCHANGE;
    SendMessage(parent, WM_NOTIFY, static_cast<WParam>(state->id),
                reinterpret_cast<LParam>(&header));
}

void UserStep(WindowHandle upDown, int direction) {
    auto state = GetState(upDown);
    if (!state) return;
    // A range that runs downwards steps the other way, as the arrows mean "more" and "less".
    StepBy(upDown, state->minimum > state->maximum ? -direction : direction);
}

void StepBy(WindowHandle upDown, int delta) {
    // Disabled up-downs and other control types ignore the step.
    auto state = GetState(upDown);
    if (!state || state->type != ControlType::UpDown || !state->enabled) return;
    NotifyUpDown notify;
    notify.header = {upDown, static_cast<std::uintptr_t>(state->id), UDN_DELTAPOS};
    // The owner may rewrite notify.delta before it is applied; a nonzero answer refuses the step.
    notify.pos = state->pos;
    notify.delta = delta;
    LResult refused = SendMessage(GetParent(upDown), WM_NOTIFY, static_cast<WParam>(state->id),
                                  reinterpret_cast<LParam>(&notify));
    if (refused) return;
    // State is read again because the owner may have moved the position or changed the range while
    // handling the notification.
    auto now = GetState(upDown);
    // A result outside the range drops the whole step instead of clamping it. With range 0 to 10,
    // position 9 and delta 2, nothing changes.
    if (!now || !InRange(*now, now->pos + notify.delta)) return;  // steps beyond the range are lost
    UpDownSetPos(upDown, now->pos + notify.delta);
}

}  // namespace dialog_detail

// Values by type: "0" or "1" for check boxes and radio buttons, any text for edits, a number for
// up-downs, and an entry's exact text for lists and tabs. For lists and tabs the comparison is
// case-sensitive and the first match wins.
bool UserSetControl(WindowHandle control, const std::wstring& value, std::string& error) {
    auto state = UsableState(control, error);
    if (!state) return false;
    switch (state->type) {
        case ControlType::CheckBox:
        case ControlType::RadioButton: {
            if (value != L"0" && value != L"1") {
                error = "a check box or radio button takes 0 or 1";
                return false;
            }
            bool wanted = value == L"1";
            if (state->type == ControlType::RadioButton && !wanted) {
                error = "a radio button is cleared by pressing another";
                return false;
            }
            // A check box already in the wanted state is left alone, and no BN_CLICKED is sent.
            if (state->checked != wanted) return UserClickControl(control, error);
            return true;
        }
        case ControlType::Edit:
            return UserSetEdit(control, *state, value, error);
        case ControlType::UpDown:
            return UserSetUpDown(control, *state, value, error);
        case ControlType::DropDownList:
        case ControlType::TabControl:
            for (std::size_t i = 0; i < state->entries.size(); ++i) {
                if (state->entries[i].text != value) continue;
                dialog_detail::UserSelectEntry(control, static_cast<int>(i));
                return true;
            }
            error = "control " + std::to_string(state->id) + " has no entry \"" +
                    WideToUtf8(value) + "\"";
            return false;
        default:
            error = "control " + std::to_string(state->id) + " takes no value";
            return false;
    }
}

// A check box toggles, a radio button is pressed within its group, and a push button changes
// nothing. All three then send BN_CLICKED to the parent.
bool UserClickControl(WindowHandle control, std::string& error) {
    auto state = UsableState(control, error);
    if (!state) return false;
    switch (state->type) {
        case ControlType::CheckBox:
            dialog_detail::SetChecked(control, !state->checked);
            break;
        case ControlType::RadioButton:
            PressRadio(control);
            break;
        case ControlType::PushButton:
            break;
        default:
            error = "control " + std::to_string(state->id) + " is not a button";
            return false;
    }
    Notify(control, BN_CLICKED);
    return true;
}

// Answers in the same forms UserSetControl takes. Windows that are not controls fall back to their
// window text.
std::wstring GetControlValue(WindowHandle control) {
    auto state = dialog_detail::GetState(control);
    if (!state) return GetWindowText(control);
    switch (state->type) {
        case ControlType::CheckBox:
        case ControlType::RadioButton:
            return state->checked ? L"1" : L"0";
        case ControlType::UpDown:
            return std::to_wstring(state->pos);
        case ControlType::DropDownList:
        case ControlType::TabControl:
            return state->selection >= 0 &&
                           state->selection < static_cast<int>(state->entries.size())
                       ? state->entries[state->selection].text
                       : std::wstring();
        default:
            return GetWindowText(control);
    }
}

// A shown control with the id is preferred; failing that, a hidden one is returned.
WindowHandle FindControl(WindowHandle root, int id) {
    if (WindowHandle shown = FindControlIn(root, id, true)) return shown;
    return FindControlIn(root, id, false);
}

// Walks up through the parents until a null handle; any invisible ancestor makes the window not
// shown.
bool IsWindowShown(WindowHandle window) {
    for (; window; window = GetParent(window))
        if (!IsWindowVisible(window)) return false;
    return true;
}

}  // namespace platform
