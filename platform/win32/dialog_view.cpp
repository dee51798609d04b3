// The dialogs' windows as the system's own controls: their styles and classes, and what the
// dialog code keeps (checks, entries, tabs, positions) shown on them.
#include "dialog_view.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/process_shared.h"

namespace platform::dialog_view {
namespace {

using dialog_detail::ControlState;

// Room below a drop-down list for its open list, about eight entries.
constexpr int kDropDownListHeight = 120;

// One per process, as the dialogs' model is.
struct Views {
    std::mutex mutex;
    std::map<WindowHandle, native::View> byWindow;  // guarded by mutex
};
Views& TheViews() { return ProcessShared<Views>("dialog-views"); }

void LoadCommonControls() {
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)loaded;
}

const wchar_t* SystemClass(ControlType type) {
    switch (type) {
        case ControlType::Label:
            return WC_STATICW;
        case ControlType::Edit:
            return WC_EDITW;
        case ControlType::UpDown:
            return UPDOWN_CLASSW;
        case ControlType::DropDownList:
            return WC_COMBOBOXW;
        case ControlType::TabControl:
            return WC_TABCONTROLW;
        default:
            return WC_BUTTONW;
    }
}

// A control that a template names by a class of the host's own ("TButton") is that class made
// from the system's control of its type, unless a class of that name exists already.
void RegisterHostClass(const std::string& className, ControlType type) {
    std::wstring name = win32::Widen(className);
    WNDCLASSEXW found{};
    found.cbSize = sizeof found;
    if (GetClassInfoExW(win32::ThisModule(), name.c_str(), &found)) return;
    WNDCLASSEXW made{};
    made.cbSize = sizeof made;
    if (!GetClassInfoExW(nullptr, SystemClass(type), &made)) return;
    made.cbSize = sizeof made;
    made.hInstance = win32::ThisModule();
    made.lpszClassName = name.c_str();
    made.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    RegisterClassExW(&made);
}

DWORD SystemStyle(const ControlTemplate& control) {
    DWORD style = 0;
    switch (control.type) {
        case ControlType::Label:
            style = SS_LEFT | SS_NOPREFIX;
            break;
        case ControlType::GroupBox:
            style = BS_GROUPBOX;
            break;
        case ControlType::PushButton:
            style = BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case ControlType::CheckBox:
            style =
                BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP;  // a long text wraps when tall enough
            break;
        case ControlType::RadioButton:
            style = BS_AUTORADIOBUTTON;
            break;
        case ControlType::Edit:
            style = ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
            if (control.style & CS_READONLY) style |= ES_READONLY;
            if (control.style & CS_UPPERCASE) style |= ES_UPPERCASE;
            break;
        case ControlType::UpDown:
            break;  // the dialog code fills its buddy itself
        case ControlType::DropDownList:
            style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
            break;
        case ControlType::TabControl:
            style = WS_TABSTOP | WS_CLIPCHILDREN;  // the pages are its children
            break;
    }
    // The system groups radio buttons as the templates do: each group starts at a marked control.
    if (control.style & CS_GROUP) style |= WS_GROUP;
    if (control.style & CS_DISABLED) style |= WS_DISABLED;
    return style;
}

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

bool Shows(WindowHandle window) {
    native::View view;
    return native::Lookup(window, view);
}

void RefreshEntries(HWND hwnd, const ControlState& state, native::View& view) {
    std::vector<std::wstring> texts;
    for (const auto& entry : state.entries) texts.push_back(entry.text);
    if (texts == view.entries) return;
    view.entries = texts;
    if (state.type == ControlType::DropDownList) {
        SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
        for (const auto& text : texts)
            SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    SendMessageW(hwnd, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(texts[i].c_str());
        SendMessageW(hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

void RefreshCheck(HWND hwnd, bool checked) {
    WPARAM wanted = checked ? BST_CHECKED : BST_UNCHECKED;
    if (static_cast<WPARAM>(SendMessageW(hwnd, BM_GETCHECK, 0, 0)) != wanted)
        SendMessageW(hwnd, BM_SETCHECK, wanted, 0);
}

void RefreshEdit(HWND hwnd, const ControlState& state) {
    bool readOnly = (state.style & CS_READONLY) != 0;
    if (((GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) != 0) != readOnly)
        SendMessageW(hwnd, EM_SETREADONLY, readOnly, 0);
    SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(state.limit), 0);
}

}  // namespace

namespace native {

bool Lookup(WindowHandle window, View& view) {
    std::lock_guard lock(TheViews().mutex);
    auto found = TheViews().byWindow.find(window);
    if (found == TheViews().byWindow.end()) return false;
    view = found->second;
    return true;
}

void Remember(WindowHandle window, const View& view) {
    std::lock_guard lock(TheViews().mutex);
    TheViews().byWindow[window] = view;
}

void Forget(WindowHandle window) {
    std::lock_guard lock(TheViews().mutex);
    TheViews().byWindow.erase(window);
}

LRESULT CallSystemProc(const View& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!view.systemProc) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(view.systemProc, window, message, wParam, lParam);
}

}  // namespace native

void PrepareDialog(CreateParams& params) {
    params.style |= WS_CLIPCHILDREN;
    if (params.parent) {
        params.exStyle |= WS_EX_CONTROLPARENT;
        return;
    }
    // A dialog of its own has a caption to move and close it; the template's size is the area
    // inside the frame.
    params.style |= WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, params.width, params.height};
    if (AdjustWindowRectEx(&frame, params.style, FALSE, params.exStyle)) {
        params.width = frame.right - frame.left;
        params.height = frame.bottom - frame.top;
    }
}

void PrepareControl(const ControlTemplate& control, CreateParams& params) {
    LoadCommonControls();
    params.style |= SystemStyle(control);
    if (control.type == ControlType::Edit) params.exStyle |= WS_EX_CLIENTEDGE;
    // A drop-down list's window is as high as its open list; the system shows it closed.
    if (control.type == ControlType::DropDownList) params.height += kDropDownListHeight;
    if (!control.className.empty()) RegisterHostClass(control.className, control.type);
}

void Create(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    if (!::IsWindow(hwnd)) return;
    auto state = dialog_detail::GetState(window);
    if (state) {
        // The system's notifications name the control by the template's id.
        SetWindowLongPtrW(hwnd, GWLP_ID, static_cast<LONG_PTR>(state->id));
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    }
    native::View view;
    // The dialog code has just given the window the window functions' dispatcher: a class whose
    // procedure that is (one the window functions registered) has no system procedure.
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    auto windowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    view.systemProc = classProc == windowProc ? nullptr : classProc;
    view.stateProc = SetWindowProc(window, state ? &native::ControlProc : &native::DialogProc);
    native::Remember(window, view);
    if (state) Refresh(window);
}

void Refresh(WindowHandle control) {
    native::View view;
    auto state = dialog_detail::GetState(control);
    if (!state || !native::Lookup(control, view)) return;
    HWND hwnd = win32::ToHwnd(control);
    if ((::IsWindowEnabled(hwnd) != FALSE) != state->enabled) EnableWindow(hwnd, state->enabled);
    switch (state->type) {
        case ControlType::CheckBox:
        case ControlType::RadioButton:
            RefreshCheck(hwnd, state->checked);
            break;
        case ControlType::Edit:
            RefreshEdit(hwnd, *state);
            break;
        case ControlType::DropDownList:
            RefreshEntries(hwnd, *state, view);
            if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != state->selection)
                SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(state->selection), 0);
            break;
        case ControlType::TabControl:
            RefreshEntries(hwnd, *state, view);
            if (state->selection >= 0 &&
                SendMessageW(hwnd, TCM_GETCURSEL, 0, 0) != state->selection)
                SendMessageW(hwnd, TCM_SETCURSEL, static_cast<WPARAM>(state->selection), 0);
            break;
        case ControlType::UpDown:
            SendMessageW(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(state->minimum),
                         static_cast<LPARAM>(state->maximum));
            SendMessageW(hwnd, UDM_SETPOS32, 0, static_cast<LPARAM>(state->pos));
            break;
        default:
            break;
    }
    native::Remember(control, view);
}

// Place, visibility and text belong to the window itself, which the system draws.
void Sync(WindowHandle) {}
void SyncAll() {}

// The view still serves the window's last messages; it goes with WM_NCDESTROY.
void Destroy(WindowHandle) {}

// A host's page control is the system's tab control (or made from it) and answers its messages;
// any other window answers 0 to both, which no tab control does.
bool IsTabControl(HWND hwnd) {
    return ::IsWindow(hwnd) && (SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0) > 0 ||
                                SendMessageW(hwnd, TCM_GETCURSEL, 0, 0) == -1);
}

int ForeignTabInsert(WindowHandle tab, int index, const std::wstring& text) {
    HWND hwnd = win32::ToHwnd(tab);
    if (!IsTabControl(hwnd)) return -1;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<int>(SendMessageW(hwnd, TCM_INSERTITEMW,
                                         static_cast<WPARAM>(std::max(index, 0)),
                                         reinterpret_cast<LPARAM>(&item)));
}

int ForeignTabCount(WindowHandle tab) {
    HWND hwnd = win32::ToHwnd(tab);
    return IsTabControl(hwnd) ? static_cast<int>(SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0)) : 0;
}

std::wstring ForeignTabText(WindowHandle tab, int index) {
    HWND hwnd = win32::ToHwnd(tab);
    if (!IsTabControl(hwnd)) return {};
    wchar_t text[512] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!SendMessageW(hwnd, TCM_GETITEMW, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&item)))
        return {};
    return std::wstring(item.pszText ? item.pszText : L"");
}

int ForeignTabSelection(WindowHandle tab) {
    HWND hwnd = win32::ToHwnd(tab);
    return IsTabControl(hwnd) ? static_cast<int>(SendMessageW(hwnd, TCM_GETCURSEL, 0, 0)) : -1;
}

void ForeignTabSelect(WindowHandle tab, int index) {
    HWND hwnd = win32::ToHwnd(tab);
    if (IsTabControl(hwnd)) SendMessageW(hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TabRowHeight(WindowHandle tab) {
    HWND hwnd = win32::ToHwnd(tab);
    if (!IsTabControl(hwnd) || SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0) <= 0) return 0;
    RECT area{};
    GetClientRect(hwnd, &area);
    SendMessageW(hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area.top;
}

bool WidgetRect(WindowHandle control, Rect& rect) {
    HWND hwnd = win32::ToHwnd(control);
    if (!Shows(control) || !::IsWindow(hwnd)) return false;
    RECT box{};
    if (!::GetWindowRect(hwnd, &box)) return false;
    MapWindowPoints(nullptr, GetAncestor(hwnd, GA_ROOT), reinterpret_cast<POINT*>(&box), 2);
    rect = {box.left, box.top, box.right, box.bottom};
    return true;
}

void* TopLevelWidget(WindowHandle window) {
    HWND hwnd = win32::ToHwnd(window);
    if (!Shows(window) || !::IsWindow(hwnd)) return nullptr;
    return GetAncestor(hwnd, GA_ROOT);
}

void* ControlWidget(WindowHandle control) {
    if (!Shows(control) || !IsControl(control)) return nullptr;
    return win32::ToHwnd(control);
}

}  // namespace platform::dialog_view
