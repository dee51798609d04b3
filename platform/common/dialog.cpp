#include "platform/dialog.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <unordered_map>

#include "dialog_internal.h"
#include "platform/process_shared.h"
#include "platform/utf8.h"

namespace platform {
namespace {

using dialog_detail::ControlState;
using dialog_detail::ListEntry;

struct DialogState {
    WindowProc proc = nullptr;
};

constexpr int kIdCancel = 2;
constexpr int kMaxUserSteps = 1000;

// The dialogs' model, one per process (the plugin makes the dialogs, a tool may work them). The
// mutex guards the three maps; procedures and widgets are called with it released.
struct Model {
    std::mutex mutex;
    std::unordered_map<WindowHandle, DialogState> dialogs;
    std::unordered_map<WindowHandle, ControlState> controls;
    std::map<std::pair<const void*, int>, DialogTemplate> templates;
};
Model& TheModel() { return ProcessShared<Model>("dialog-model"); }

const char* StandardClass(ControlType type) {
    switch (type) {
        case ControlType::Label:
            return "Static";
        case ControlType::Edit:
            return "Edit";
        case ControlType::UpDown:
            return "msctls_updown32";
        case ControlType::DropDownList:
            return "ComboBox";
        case ControlType::TabControl:
            return "SysTabControl32";
        default:
            return "Button";
    }
}

// Applies `change` to the control's state under the lock; false when it is not a control.
template <typename Change>
bool Modify(WindowHandle control, Change change) {
    std::lock_guard lock(TheModel().mutex);
    auto found = TheModel().controls.find(control);
    if (found == TheModel().controls.end()) return false;
    change(found->second);
    return true;
}

void Notify(WindowHandle control, int code) {
    SendMessage(GetParent(control), WM_COMMAND, MakeCommandParam(GetDlgCtrlID(control), code),
                static_cast<LParam>(control));
}

bool InRange(const ControlState& state, int value) {
    return value >= std::min(state.minimum, state.maximum) &&
           value <= std::max(state.minimum, state.maximum);
}

int Clamp(const ControlState& state, int value) {
    return std::clamp(value, std::min(state.minimum, state.maximum),
                      std::max(state.minimum, state.maximum));
}

// The list's window text follows its selection.
void SyncListText(WindowHandle list) {
    auto state = dialog_detail::GetState(list);
    if (!state || state->type != ControlType::DropDownList) return;
    bool valid =
        state->selection >= 0 && state->selection < static_cast<int>(state->entries.size());
    SetWindowText(list, valid ? state->entries[state->selection].text : std::wstring());
}

void SetBuddyNumber(WindowHandle upDown) {
    auto state = dialog_detail::GetState(upDown);
    if (!state || !(state->style & CS_SETBUDDYINT) || !state->buddy) return;
    if (WindowHandle buddy = GetDlgItem(GetParent(upDown), state->buddy))
        SetWindowText(buddy, std::to_wstring(state->pos));
}

// Keeps the drawn view in step with a window's changes, and forgets both when it is destroyed.
template <typename States>
void FollowInView(WindowHandle window, unsigned message, States& states) {
    if (message == WM_SETTEXT || message == WM_SHOWWINDOW || message == WM_SIZE)
        dialog_view::Sync(window);
    if (message == WM_DESTROY) {
        dialog_view::Destroy(window);
        std::lock_guard lock(TheModel().mutex);
        states.erase(window);
    }
}

LResult DialogWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    WindowProc proc = nullptr;
    {
        std::lock_guard lock(TheModel().mutex);
        auto found = TheModel().dialogs.find(window);
        if (found != TheModel().dialogs.end()) proc = found->second.proc;
    }
    LResult result = proc ? proc(window, message, wParam, lParam) : 0;
    if (message == WM_CLOSE && result == 0) {
        // Closing a dialog presses its Cancel button, when it has one.
        if (WindowHandle cancel = GetDlgItem(window, kIdCancel))
            SendMessage(window, WM_COMMAND, MakeCommandParam(kIdCancel, BN_CLICKED),
                        static_cast<LParam>(cancel));
    }
    FollowInView(window, message, TheModel().dialogs);
    return result;
}

LResult ControlWindowProc(WindowHandle window, unsigned message, WParam, LParam) {
    FollowInView(window, message, TheModel().controls);
    return 0;
}

WindowHandle CreateControl(const ControlTemplate& control, WindowHandle dialog, int radioGroup) {
    CreateParams params;
    params.className = control.className.empty() ? StandardClass(control.type) : control.className;
    params.title = control.text;
    params.style =
        WS_CHILD | ((control.style & CS_HIDDEN) ? 0u : static_cast<std::uint32_t>(WS_VISIBLE));
    params.x = DialogUnitsToPixelsX(control.x);
    params.y = DialogUnitsToPixelsY(control.y);
    params.width = DialogUnitsToPixelsX(control.width);
    params.height = DialogUnitsToPixelsY(control.height);
    params.parent = dialog;
    dialog_view::PrepareControl(control, params);
    WindowHandle handle = CreateWindow(params);
    if (!handle) return 0;
    ControlState state;
    state.type = control.type;
    state.id = control.id;
    state.style = control.style;
    state.enabled = !(control.style & CS_DISABLED);
    state.radioGroup = control.type == ControlType::RadioButton ? radioGroup : 0;
    state.buddy = control.buddy;
    {
        std::lock_guard lock(TheModel().mutex);
        TheModel().controls[handle] = state;
    }
    SetWindowProc(handle, &ControlWindowProc);
    dialog_view::Create(handle);
    return handle;
}

WindowHandle FindControlIn(WindowHandle root, int id, bool shownOnly) {
    for (WindowHandle child : GetChildren(root)) {
        if (GetDlgCtrlID(child) == id && (!shownOnly || IsWindowShown(child))) return child;
        if (WindowHandle found = FindControlIn(child, id, shownOnly)) return found;
    }
    return 0;
}

// The state of a control that a user could work now; none, with the reason, otherwise.
std::optional<ControlState> UsableState(WindowHandle control, std::string& error) {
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
    for (WindowHandle sibling : GetChildren(GetParent(radio))) {
        auto other = dialog_detail::GetState(sibling);
        if (!other || other->type != ControlType::RadioButton ||
            other->radioGroup != state->radioGroup)
            continue;
        Modify(sibling, [&](ControlState& s) { s.checked = sibling == radio; });
        dialog_view::Refresh(sibling);
    }
}

bool UserSetEdit(WindowHandle edit, const ControlState& state, const std::wstring& value,
                 std::string& error) {
    if (state.style & CS_READONLY) {
        error = "control " + std::to_string(state.id) + " is read-only";
        return false;
    }
    std::wstring text = value;
    if (state.limit > 0 && static_cast<int>(text.size()) > state.limit) text.resize(state.limit);
    if (state.style & CS_UPPERCASE)
        for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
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
        if (now == pos || (now - target) * direction > 0) break;
    }
    if (UpDownGetPos(upDown) != target)
        error = "up-down " + std::to_string(state.id) + " stopped at " +
                std::to_string(UpDownGetPos(upDown));
    return UpDownGetPos(upDown) == target;
}

}  // namespace

namespace dialog_detail {

std::optional<ControlState> GetState(WindowHandle control) {
    std::lock_guard lock(TheModel().mutex);
    auto found = TheModel().controls.find(control);
    if (found == TheModel().controls.end()) return std::nullopt;
    return found->second;
}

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
    NotifyHeader header{control, static_cast<std::uintptr_t>(state->id), TCN_SELCHANGING};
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
    auto state = GetState(upDown);
    if (!state || state->type != ControlType::UpDown || !state->enabled) return;
    NotifyUpDown notify;
    notify.header = {upDown, static_cast<std::uintptr_t>(state->id), UDN_DELTAPOS};
    notify.pos = state->pos;
    notify.delta = delta;
    LResult refused = SendMessage(GetParent(upDown), WM_NOTIFY, static_cast<WParam>(state->id),
                                  reinterpret_cast<LParam>(&notify));
    if (refused) return;
    auto now = GetState(upDown);
    if (!now || !InRange(*now, now->pos + notify.delta)) return;  // steps beyond the range are lost
    UpDownSetPos(upDown, now->pos + notify.delta);
}

}  // namespace dialog_detail

int DialogUnitsToPixelsX(int units) { return units * 6 / 4; }
int DialogUnitsToPixelsY(int units) { return units * 13 / 8; }

void RegisterDialogTemplate(const void* module, int resource, const DialogTemplate& dialog) {
    std::lock_guard lock(TheModel().mutex);
    TheModel().templates[{module, resource}] = dialog;
}

void UnregisterDialogTemplates(const void* module) {
    std::lock_guard lock(TheModel().mutex);
    for (auto it = TheModel().templates.begin(); it != TheModel().templates.end();)
        it = it->first.first == module ? TheModel().templates.erase(it) : std::next(it);
}

WindowHandle CreateDialogParam(const void* module, int resource, WindowHandle parent,
                               WindowProc dialogProc, LParam param) {
    DialogTemplate dialog;
    {
        std::lock_guard lock(TheModel().mutex);
        auto found = TheModel().templates.find({module, resource});
        if (found == TheModel().templates.end()) return 0;
        dialog = found->second;
    }
    return CreateDialogIndirect(dialog, parent, dialogProc, param);
}

WindowHandle CreateDialogIndirect(const DialogTemplate& dialog, WindowHandle parent,
                                  WindowProc dialogProc, LParam param) {
    if (parent && !IsWindow(parent)) return 0;
    CreateParams params;
    params.className = dialog.className.empty() ? "#32770" : dialog.className;
    params.title = dialog.title;
    params.style = parent ? static_cast<std::uint32_t>(WS_CHILD) : 0u;
    params.width = DialogUnitsToPixelsX(dialog.width);
    params.height = DialogUnitsToPixelsY(dialog.height);
    params.parent = parent;
    dialog_view::PrepareDialog(params);
    WindowHandle window = CreateWindow(params);
    if (!window) return 0;
    {
        std::lock_guard lock(TheModel().mutex);
        TheModel().dialogs[window].proc = dialogProc;
    }
    SetWindowProc(window, &DialogWindowProc);
    dialog_view::Create(window);
    int radioGroup = 1;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.style & CS_GROUP) ++radioGroup;
        CreateControl(control, window, radioGroup);
    }
    SendMessage(window, WM_INITDIALOG, 0, param);
    return window;
}

bool IsDialog(WindowHandle window) {
    std::lock_guard lock(TheModel().mutex);
    return TheModel().dialogs.count(window) > 0;
}

WindowHandle GetDlgItem(WindowHandle dialog, int id) {
    for (WindowHandle child : GetChildren(dialog))
        if (GetDlgCtrlID(child) == id) return child;
    return 0;
}

int GetDlgCtrlID(WindowHandle control) {
    auto state = dialog_detail::GetState(control);
    return state ? state->id : 0;
}

bool IsControl(WindowHandle window) { return dialog_detail::GetState(window).has_value(); }

ControlType GetControlType(WindowHandle control) {
    auto state = dialog_detail::GetState(control);
    return state ? state->type : ControlType::Label;
}

std::wstring GetDlgItemText(WindowHandle dialog, int id) {
    return GetWindowText(GetDlgItem(dialog, id));
}

void SetDlgItemText(WindowHandle dialog, int id, const std::wstring& text) {
    if (WindowHandle control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

bool IsDlgButtonChecked(WindowHandle dialog, int id) {
    auto state = dialog_detail::GetState(GetDlgItem(dialog, id));
    return state && state->checked;
}

void CheckDlgButton(WindowHandle dialog, int id, bool checked) {
    WindowHandle control = GetDlgItem(dialog, id);
    if (Modify(control, [&](ControlState& s) { s.checked = checked; }))
        dialog_view::Refresh(control);
}

void CheckRadioButton(WindowHandle dialog, int first, int last, int id) {
    for (int candidate = first; candidate <= last; ++candidate) {
        WindowHandle control = GetDlgItem(dialog, candidate);
        if (Modify(control, [&](ControlState& s) { s.checked = candidate == id; }))
            dialog_view::Refresh(control);
    }
}

void EnableControl(WindowHandle control, bool enabled) {
    if (Modify(control, [&](ControlState& s) { s.enabled = enabled; }))
        dialog_view::Refresh(control);
}

bool IsControlEnabled(WindowHandle control) {
    auto state = dialog_detail::GetState(control);
    return state && state->enabled;
}

void EditSetLimit(WindowHandle edit, int characters) {
    if (Modify(edit, [&](ControlState& s) { s.limit = std::max(characters, 0); }))
        dialog_view::Refresh(edit);
}

int ListAddString(WindowHandle list, const std::wstring& text) {
    int index = -1;
    Modify(list, [&](ControlState& s) {
        auto at = s.entries.end();
        if (s.style & CS_SORT) {
            auto lower = [](std::wstring t) {
                for (wchar_t& c : t) c = static_cast<wchar_t>(std::towlower(c));
                return t;
            };
            std::wstring key = lower(text);
            at = std::find_if(s.entries.begin(), s.entries.end(),
                              [&](const ListEntry& e) { return lower(e.text) > key; });
        }
        index = static_cast<int>(at - s.entries.begin());
        s.entries.insert(at, ListEntry{text, 0});
        if (s.selection >= index) ++s.selection;
    });
    dialog_view::Refresh(list);
    return index;
}

void ListResetContent(WindowHandle list) {
    if (!Modify(list, [](ControlState& s) {
            s.entries.clear();
            s.selection = -1;
        }))
        return;
    SyncListText(list);
    dialog_view::Refresh(list);
}

int ListGetCount(WindowHandle list) {
    auto state = dialog_detail::GetState(list);
    return state ? static_cast<int>(state->entries.size()) : 0;
}

std::wstring ListGetText(WindowHandle list, int index) {
    auto state = dialog_detail::GetState(list);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) return {};
    return state->entries[index].text;
}

int ListGetCurSel(WindowHandle list) {
    auto state = dialog_detail::GetState(list);
    return state ? state->selection : -1;
}

void ListSetCurSel(WindowHandle list, int index) {
    if (!Modify(list, [&](ControlState& s) {
            s.selection = index >= 0 && index < static_cast<int>(s.entries.size()) ? index : -1;
        }))
        return;
    SyncListText(list);
    dialog_view::Refresh(list);
}

void ListSetItemData(WindowHandle list, int index, std::uintptr_t data) {
    Modify(list, [&](ControlState& s) {
        if (index >= 0 && index < static_cast<int>(s.entries.size())) s.entries[index].data = data;
    });
}

std::uintptr_t ListGetItemData(WindowHandle list, int index) {
    auto state = dialog_detail::GetState(list);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) return 0;
    return state->entries[index].data;
}

void UpDownSetRange(WindowHandle upDown, int minimum, int maximum) {
    if (Modify(upDown, [&](ControlState& s) {
            s.minimum = minimum;
            s.maximum = maximum;
        }))
        dialog_view::Refresh(upDown);
}

void UpDownGetRange(WindowHandle upDown, int& minimum, int& maximum) {
    auto state = dialog_detail::GetState(upDown);
    minimum = state ? state->minimum : 0;
    maximum = state ? state->maximum : 0;
}

int UpDownGetPos(WindowHandle upDown) {
    auto state = dialog_detail::GetState(upDown);
    return state ? state->pos : 0;
}

void UpDownSetPos(WindowHandle upDown, int pos) {
    if (!Modify(upDown, [&](ControlState& s) { s.pos = Clamp(s, pos); })) return;
    dialog_view::Refresh(upDown);
    SetBuddyNumber(upDown);
}

int TabInsertItem(WindowHandle tab, int index, const std::wstring& text) {
    if (!IsControl(tab)) return dialog_view::ForeignTabInsert(tab, index, text);
    int at = -1;
    Modify(tab, [&](ControlState& s) {
        at = std::clamp(index, 0, static_cast<int>(s.entries.size()));
        s.entries.insert(s.entries.begin() + at, ListEntry{text, 0});
        if (s.selection < 0) {
            s.selection = 0;
        } else if (s.selection >= at) {
            ++s.selection;
        }
    });
    dialog_view::Refresh(tab);
    return at;
}

int TabGetItemCount(WindowHandle tab) {
    return IsControl(tab) ? ListGetCount(tab) : dialog_view::ForeignTabCount(tab);
}

std::wstring TabGetItemText(WindowHandle tab, int index) {
    return IsControl(tab) ? ListGetText(tab, index) : dialog_view::ForeignTabText(tab, index);
}

int TabGetCurSel(WindowHandle tab) {
    return IsControl(tab) ? ListGetCurSel(tab) : dialog_view::ForeignTabSelection(tab);
}

void TabSetCurSel(WindowHandle tab, int index) {
    if (!IsControl(tab)) {
        dialog_view::ForeignTabSelect(tab, index);
        return;
    }
    if (Modify(tab, [&](ControlState& s) {
            if (index >= 0 && index < static_cast<int>(s.entries.size())) s.selection = index;
        }))
        dialog_view::Refresh(tab);
}

Rect TabGetDisplayRect(WindowHandle tab, const Rect& window) {
    constexpr int kBorder = 2;
    constexpr int kHeadlessRow = 24;
    int row = dialog_view::TabRowHeight(tab);
    if (row <= 0) row = kHeadlessRow;
    return {window.left + kBorder, window.top + row, window.right - kBorder,
            window.bottom - kBorder};
}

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

bool UserClickControl(WindowHandle control, std::string& error) {
    auto state = UsableState(control, error);
    if (!state) return false;
    switch (state->type) {
        case ControlType::CheckBox:
            Modify(control, [](ControlState& s) { s.checked = !s.checked; });
            dialog_view::Refresh(control);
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

WindowHandle FindControl(WindowHandle root, int id) {
    if (WindowHandle shown = FindControlIn(root, id, true)) return shown;
    return FindControlIn(root, id, false);
}

bool IsWindowShown(WindowHandle window) {
    for (; window; window = GetParent(window))
        if (!IsWindowVisible(window)) return false;
    return true;
}

bool SaveDialogImage(WindowHandle dialog, const std::string& path, std::string& error) {
    return dialog_view::SaveImage(dialog, path, error);
}

bool GetWidgetRect(WindowHandle control, Rect& rect) {
    return dialog_view::WidgetRect(control, rect);
}

}  // namespace platform
