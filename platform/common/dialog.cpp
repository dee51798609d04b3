/*
 * Keeps one model of every dialog and control, keyed by window handle, plus dialog templates keyed
 * by module and resource id. CreateDialogParam copies a registered template and passes it to
 * CreateDialogIndirect. That function makes the dialog window, records its procedure, installs
 * DialogWindowProc, makes each control through CreateControl, and then sends WM_INITDIALOG.
 * Control functions read a copy of the state through GetState, or change it under the lock through
 * Modify, and then ask dialog_view to redraw the widget. Both window procedures pass text,
 * visibility and size changes on to the view, and drop their entry on WM_DESTROY. Tab functions
 * hand windows that are not controls here to dialog_view's Foreign* functions.
 */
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

// Holds only the owner's procedure. DialogWindowProc copies it out for each message, so the lock
// is never held while the procedure runs.
struct DialogState {
    WindowProc proc = nullptr;
};

// Id of the button that DialogWindowProc presses when WM_CLOSE reaches a dialog whose procedure
// returned 0.
constexpr int kIdCancel = 2;

// The dialogs' model, one per process (the plugin makes the dialogs, a tool may work them). The
// mutex guards the three maps; procedures and widgets are called with it released.
struct Model {
    std::mutex mutex;
    // Entry added by CreateDialogIndirect and erased on the dialog's WM_DESTROY; IsDialog answers
    // from it.
    std::unordered_map<WindowHandle, DialogState> dialogs;
    // Entry added by CreateControl and erased on the control's WM_DESTROY. A handle that is not in
    // this map is treated everywhere as "not a control".
    std::unordered_map<WindowHandle, ControlState> controls;
    // Keyed by module pointer and resource id together, so two modules may register the same
    // resource id without clashing.
    std::map<std::pair<const void*, int>, DialogTemplate> templates;
};
// Every function reaches the model through this call. The name must be identical everywhere, or
// callers would work on separate models.
Model& TheModel() { return ProcessShared<Model>("dialog-model"); }

// Class used when a template names none. Every type not listed, such as check boxes, radio buttons
// and push buttons, falls to "Button".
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
    // The change runs with the lock held, so it must not call GetState or anything else that takes
    // the model lock. For that reason, callers refresh the widget only after Modify returns.
    std::lock_guard lock(TheModel().mutex);
    auto found = TheModel().controls.find(control);
    if (found == TheModel().controls.end()) return false;
    change(found->second);
    return true;
}

// The range may run downwards (minimum above maximum), so the bounds are ordered first. For
// example, minimum 10, maximum 0 and value 15 give 10.
int Clamp(const ControlState& state, int value) {
    return std::clamp(value, std::min(state.minimum, state.maximum),
                      std::max(state.minimum, state.maximum));
}

// The list's window text follows its selection.
void SyncListText(WindowHandle list) {
    // Works on a copy and sets the window text with no lock held. A selection of -1 or one past
    // the entries empties the text.
    auto state = dialog_detail::GetState(list);
    if (!state || state->type != ControlType::DropDownList) return;
    bool valid =
        state->selection >= 0 && state->selection < static_cast<int>(state->entries.size());
    SetWindowText(list, valid ? state->entries[state->selection].text : std::wstring());
}

// Acts only with CS_SETBUDDYINT and a nonzero buddy id. The buddy is looked up by id among the
// children of the up-down's parent and gets the position as decimal text; position 42 becomes
// "42".
void SetBuddyNumber(WindowHandle upDown) {
    auto state = dialog_detail::GetState(upDown);
    if (!state || !(state->style & CS_SETBUDDYINT) || !state->buddy) return;
    if (WindowHandle buddy = GetDlgItem(GetParent(upDown), state->buddy))
        SetWindowText(buddy, std::to_wstring(state->pos));
}

// Keeps the drawn view in step with a window's changes, and forgets both when it is destroyed.
template <typename States>
void FollowInView(WindowHandle window, unsigned message, States& states) {
    // Shared by both procedures through the map type. Text, show and size changes redraw the
    // widget, so callers need not refresh after SetWindowText.
    if (message == WM_SETTEXT || message == WM_SHOWWINDOW || message == WM_SIZE)
        dialog_view::Sync(window);
    // The widget is destroyed first; the state is erased afterwards under the lock, so the view
    // can still read it while it is torn down.
    if (message == WM_DESTROY) {
        dialog_view::Destroy(window);
        std::lock_guard lock(TheModel().mutex);
        states.erase(window);
    }
}

// The procedure is copied out under the lock and called without it, because it may call back into
// functions that take the lock, such as GetDlgItem. A dialog with no procedure answers 0.
LResult DialogWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    WindowProc proc = nullptr;
    {
        std::lock_guard lock(TheModel().mutex);
        auto found = TheModel().dialogs.find(window);
        if (found != TheModel().dialogs.end()) proc = found->second.proc;
    }
    LResult result = proc ? proc(window, message, wParam, lParam) : 0;
    // The click reaches the dialog's own procedure as WM_COMMAND with the Cancel id and
    // BN_CLICKED, and the button's handle in lParam. A dialog with no control of id 2 is left as
    // is.
    if (message == WM_CLOSE && result == 0) {
        // Closing a dialog presses its Cancel button, when it has one.
        if (WindowHandle cancel = GetDlgItem(window, kIdCancel))
            SendMessage(window, WM_COMMAND, MakeCommandParam(kIdCancel, BN_CLICKED),
                        static_cast<LParam>(cancel));
    }
    // Runs after the owner's procedure, so during WM_DESTROY the owner still finds the dialog's
    // entry.
    FollowInView(window, message, TheModel().dialogs);
    return result;
}

// Controls have no procedure of their own: every message answers 0 once the view has followed it.
LResult ControlWindowProc(WindowHandle window, unsigned message, WParam, LParam) {
    FollowInView(window, message, TheModel().controls);
    return 0;
}

// Returns 0, with no state recorded, when the window cannot be made. The radio group is kept only
// for radio buttons and is 0 for every other type.
WindowHandle CreateControl(const ControlTemplate& control, WindowHandle dialog, int radioGroup) {
    CreateParams params;
    params.className = control.className.empty() ? StandardClass(control.type) : control.className;
    params.title = control.text;
    // CS_HIDDEN leaves out WS_VISIBLE; the control is still created and registered.
    params.style =
        WS_CHILD | ((control.style & CS_HIDDEN) ? 0u : static_cast<std::uint32_t>(WS_VISIBLE));
    // Template sizes are in dialog units; for example, x 40 becomes 60 pixels.
    params.x = DialogUnitsToPixelsX(control.x);
    params.y = DialogUnitsToPixelsY(control.y);
    params.width = DialogUnitsToPixelsX(control.width);
    params.height = DialogUnitsToPixelsY(control.height);
    params.parent = dialog;
    // The view may change the class or style before the window exists.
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
        // The state is stored before the procedure and the widget are attached, so GetState
        // already answers for the control when they run.
        TheModel().controls[handle] = state;
    }
    SetWindowProc(handle, &ControlWindowProc);
    dialog_view::Create(handle);
    return handle;
}

}  // namespace

namespace dialog_detail {

// Returns a copy, so changes made to it are lost; changes go through Modify.
std::optional<ControlState> GetState(WindowHandle control) {
    std::lock_guard lock(TheModel().mutex);
    auto found = TheModel().controls.find(control);
    if (found == TheModel().controls.end()) return std::nullopt;
    return found->second;
}

// The control's type is not checked: any control's checked flag is set. The widget is refreshed
// only for a known control.
void SetChecked(WindowHandle control, bool checked) {
    if (Modify(control, [&](ControlState& s) { s.checked = checked; }))
        dialog_view::Refresh(control);
}

}  // namespace dialog_detail

// Fixed scale with integer truncation: X is times 1.5, so 10 becomes 15 and 7 becomes 10 (42/4). Y
// is times 13/8, so 8 becomes 13 and 10 becomes 16.
int DialogUnitsToPixelsX(int units) { return units * 6 / 4; }
int DialogUnitsToPixelsY(int units) { return units * 13 / 8; }

// Registering the same module and resource pair again replaces the earlier template.
void RegisterDialogTemplate(const void* module, int resource, const DialogTemplate& dialog) {
    std::lock_guard lock(TheModel().mutex);
    TheModel().templates[{module, resource}] = dialog;
}

// erase returns the next iterator, so the walk stays valid while it removes entries.
void UnregisterDialogTemplates(const void* module) {
    std::lock_guard lock(TheModel().mutex);
    for (auto it = TheModel().templates.begin(); it != TheModel().templates.end();)
        it = it->first.first == module ? TheModel().templates.erase(it) : std::next(it);
}

// The template is copied under the lock and the dialog is built without it, since building sends
// messages to the owner's procedure. An unregistered pair gives 0.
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
    // A parent that is given but is no longer a window fails at once with 0; a null parent makes a
    // top-level dialog.
    if (parent && !IsWindow(parent)) return 0;
    CreateParams params;
    params.className = dialog.className.empty() ? "#32770" : dialog.className;
    params.title = dialog.title;
    params.style = parent ? static_cast<std::uint32_t>(WS_CHILD) : 0u;
    params.width = DialogUnitsToPixelsX(dialog.width);
    params.height = DialogUnitsToPixelsY(dialog.height);
    params.parent = parent;
    dialog_view::PrepareDialog(params);
    // No position is set, so only the size comes from the template.
    WindowHandle window = CreateWindow(params);
    if (!window) return 0;
    {
        std::lock_guard lock(TheModel().mutex);
        // Recorded before the procedure is installed, so the first message that reaches
        // DialogWindowProc already finds it.
        TheModel().dialogs[window].proc = dialogProc;
    }
    SetWindowProc(window, &DialogWindowProc);
    dialog_view::Create(window);
    // Group numbers start at 1, and a control with CS_GROUP raises the number before it is made,
    // so it opens a new group. Controls A, B (CS_GROUP) and C get groups 1, 2 and 2.
    int radioGroup = 1;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.style & CS_GROUP) ++radioGroup;
        // A control that fails to be made is skipped, and the rest are still made.
        CreateControl(control, window, radioGroup);
    }
    // Sent once every control exists, with the caller's param in lParam, so the procedure can fill
    // them in.
    SendMessage(window, WM_INITDIALOG, 0, param);
    return window;
}

bool IsDialog(WindowHandle window) {
    std::lock_guard lock(TheModel().mutex);
    return TheModel().dialogs.count(window) > 0;
}

// Searches only the dialog's direct children and returns the first match. Id 0 also matches the
// first child that is not a control, because GetDlgCtrlID answers 0 for those.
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

// A window that is not a control reports Label.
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
    dialog_detail::SetChecked(GetDlgItem(dialog, id), checked);
}

// Each id from first to last inclusive is checked only if it equals id; ids with no control are
// skipped. The control type and radio group are not checked, and no notification is sent. An id
// outside the span clears all of them.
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

// A negative limit is stored as 0, which UserSetEdit treats as no limit.
void EditSetLimit(WindowHandle edit, int characters) {
    if (Modify(edit, [&](ControlState& s) { s.limit = std::max(characters, 0); }))
        dialog_view::Refresh(edit);
}

// Returns -1 for a window that is not a control, but still asks for a refresh. The type is not
// checked, so tab controls take entries here too.
int ListAddString(WindowHandle list, const std::wstring& text) {
    int index = -1;
    Modify(list, [&](ControlState& s) {
        auto at = s.entries.end();
        // Sorted lists insert before the first entry whose lower-case text compares greater, so
        // equal texts go after the existing ones. With "apple" and "Cherry", adding "banana" lands
        // at index 1.
        if (s.style & CS_SORT) {
            // Takes its text by value and returns a lower-cased copy, leaving the entries
            // untouched.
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
        // An entry inserted at or before the selected one moves the selection up by one, so the
        // same entry stays selected.
        if (s.selection >= index) ++s.selection;
    });
    dialog_view::Refresh(list);
    return index;
}

// Also empties the window text through SyncListText, because the selection becomes -1.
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

// Any index outside the entries clears the selection to -1, rather than being ignored as in
// TabSetCurSel.
void ListSetCurSel(WindowHandle list, int index) {
    if (!Modify(list, [&](ControlState& s) {
            s.selection = index >= 0 && index < static_cast<int>(s.entries.size()) ? index : -1;
        }))
        return;
    SyncListText(list);
    dialog_view::Refresh(list);
}

// Indexes outside the entries are ignored. There is no refresh, since the data is not shown.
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

// The position is not clamped to the new range; only UpDownSetPos clamps.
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

// Clamps, redraws, and then writes the buddy's text. With range 0 to 100, asking for 150 stores
// 100 and the buddy shows "100".
void UpDownSetPos(WindowHandle upDown, int pos) {
    if (!Modify(upDown, [&](ControlState& s) { s.pos = Clamp(s, pos); })) return;
    dialog_view::Refresh(upDown);
    SetBuddyNumber(upDown);
}

int TabInsertItem(WindowHandle tab, int index, const std::wstring& text) {
    if (!IsControl(tab)) return dialog_view::ForeignTabInsert(tab, index, text);
    int at = -1;
    Modify(tab, [&](ControlState& s) {
        // The index is clamped into 0 to count, so -5 inserts at the front and a large index
        // appends.
        at = std::clamp(index, 0, static_cast<int>(s.entries.size()));
        s.entries.insert(s.entries.begin() + at, ListEntry{text, 0});
        // The first tab inserted becomes selected; later inserts at or before the selection shift
        // it so the same tab stays selected.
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

// An index outside the tabs leaves the selection as it was. No notification is sent either way.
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
    // The rectangle is inset 2 pixels on the left, right and bottom, and starts below the tab row.
    // With window {0,0,200,100} and a row of 20, the result is {2,20,198,98}; without a widget the
    // row counts as 24.
    int row = dialog_view::TabRowHeight(tab);
    if (row <= 0) row = kHeadlessRow;
    return {window.left + kBorder, window.top + row, window.right - kBorder,
            window.bottom - kBorder};
}

bool SaveDialogImage(WindowHandle dialog, const std::string& path, std::string& error) {
    return dialog_view::SaveImage(dialog, path, error);
}

bool GetWidgetRect(WindowHandle control, Rect& rect) {
    return dialog_view::WidgetRect(control, rect);
}

}  // namespace platform
