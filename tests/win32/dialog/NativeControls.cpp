/*
 * Drives real Win32 windows for the tests. Handles travel as the 32-bit `Handle` and are turned
 * back into HWNDs by H and Of. Windows are found by walking EnumChildWindows and read with
 * GetClassNameA and GetWindowTextW. Controls are worked by sending the same messages a mouse or
 * keyboard produces, aimed at points computed from each control's rectangles. MakeHostForm builds
 * an options form from classes it registers itself, and those registrations must come before the
 * CreateWindowExW calls that name them; its procedure, FormProc, hides the form on OK or Cancel
 * and shows the form's own page only while tab 0 is selected.
 */
#include "NativeControls.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace native {
namespace {

HWND H(Handle window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
Handle Of(HWND window) { return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(window)); }

// Called by EnumChildWindows for every descendant, grandchildren included, with lParam carrying
// the vector Descendants passed in; returning TRUE keeps the enumeration going to the end.
BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<Window>*>(list)->push_back(
        {Of(window), ClassOf(Of(window)), TextOf(Of(window)), GetDlgCtrlID(window)});
    return TRUE;
}

// Mouse messages take client coordinates packed x in the low word and y in the high word: (40, 10)
// becomes 0x000A0028.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// The control ids MakeHostForm gives its OK and Cancel buttons; FormProc recognises the buttons by
// these values.
constexpr int kOK = 1, kCancel = 2;

LRESULT CALLBACK FormProc(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the sender's control id. Hiding instead of destroying leaves the
    // form and its children valid after OK or Cancel, so Shown can still be asked of them.
    if (message == WM_COMMAND && (LOWORD(wParam) == kOK || LOWORD(wParam) == kCancel)) {
        ShowWindow(form, SW_HIDE);
        return 0;
    }
    // The lParam cast is reached only for WM_NOTIFY, which the left side of && checks first. Tab 0
    // is the form's own "General" page; FindWindowExW returns only the first TTabSheet child of
    // the page control, so only that page is toggled.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE) {
        HWND pages = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
        bool own = SendMessageW(pages, TCM_GETCURSEL, 0, 0) == 0;
        ShowWindow(FindWindowExW(pages, nullptr, L"TTabSheet", nullptr), own ? SW_SHOW : SW_HIDE);
        return 0;
    }
    return DefWindowProcW(form, message, wParam, lParam);
}

// A class of the host's own: `from` (a system class) under another name, or a plain window.
void RegisterHostClass(const wchar_t* name, const wchar_t* from, WNDPROC proc) {
    WNDCLASSEXW made{};
    made.cbSize = sizeof made;
    // With a null instance GetClassInfoExW reads a system class such as "Button", copying its
    // procedure, cursor and style into `made`.
    if (from) GetClassInfoExW(nullptr, from, &made);
    // Set again after the copy so RegisterClassExW is handed the size it requires, whatever
    // GetClassInfoExW left in the field.
    made.cbSize = sizeof made;
    made.hInstance = GetModuleHandleW(nullptr);
    made.lpszClassName = name;
    // Copied system classes carry CS_GLOBALCLASS; clearing it registers the new name as local to
    // this module.
    made.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    // A null proc keeps the copied system procedure, so TPageControl behaves as a tab control and
    // TButton as a button.
    if (proc) made.lpfnWndProc = proc;
    // COLOR_BTNFACE + 1 is the Win32 form for naming a system colour as a class background brush.
    made.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassExW(&made);  // already there from an earlier test: the same class
}

HWND Make(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int w, int h,
          HWND parent, int id) {
    // For a child window the HMENU argument carries the control id, which GetDlgItem and
    // GetDlgCtrlID later return.
    return CreateWindowExW(0, className, text, style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

std::vector<Window> Descendants(Handle root) {
    std::vector<Window> found;
    EnumChildWindows(H(root), &Collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Returns the first match in the enumeration order of Descendants; the class comparison is exact
// and case-sensitive.
Handle Find(Handle root, const std::string& className, const std::wstring& text) {
    for (const Window& window : Descendants(root))
        if (window.className == className && window.text == text) return window.handle;
    return 0;
}

Handle Child(Handle parent, int id) { return Of(GetDlgItem(H(parent), id)); }

std::string ClassOf(Handle window) {
    char name[256] = {};
    // GetClassNameA returns 0 on failure, which leaves an empty string; names are cut to 255
    // characters.
    int length = GetClassNameA(H(window), name, sizeof name);
    return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring TextOf(Handle window) {
    wchar_t text[1024] = {};
    // Window texts longer than 1023 characters are cut to fit the buffer.
    int length = GetWindowTextW(H(window), text, 1024);
    return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool Exists(Handle window) { return IsWindow(H(window)) != FALSE; }
bool Shown(Handle window) { return IsWindowVisible(H(window)) != FALSE; }

bool IsAutoCheckBox(Handle button) {
    // BS_TYPEMASK keeps only the button-type bits, so a check box that also has styles such as
    // BS_LEFTTEXT still matches.
    return (GetWindowLongW(H(button), GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
}

bool IsAutoRadioButton(Handle button) {
    return (GetWindowLongW(H(button), GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// A button in the BST_INDETERMINATE state counts as not checked.
bool Checked(Handle button) { return SendMessageW(H(button), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Click(Handle button) { SendMessageW(H(button), BM_CLICK, 0, 0); }

void Type(Handle edit, const std::wstring& text) {
    // Selecting everything makes the first WM_CHAR replace the old text. An empty `text` sends a
    // backspace instead, which deletes that selection. Each character passes through the edit's
    // own handling, so its case and length limits apply: the drive-letter field turns "ef" into
    // "E".
    SendMessageW(H(edit), EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(H(edit), WM_CHAR, VK_BACK, 1);
    for (wchar_t c : text) SendMessageW(H(edit), WM_CHAR, c, 1);
}

std::wstring SelectedText(Handle combo) {
    LRESULT index = SendMessageW(H(combo), CB_GETCURSEL, 0, 0);
    // CB_ERR means no item is selected, which gives an empty string.
    if (index == CB_ERR) return L"";
    wchar_t text[256] = {};
    // Items of 256 or more characters also give an empty string, because they would not fit the
    // buffer.
    if (SendMessageW(H(combo), CB_GETLBTEXTLEN, index, 0) >= 256) return L"";
    SendMessageW(H(combo), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

void PressDownKey(Handle combo) {
    SendMessageW(H(combo), WM_KEYDOWN, VK_DOWN, 1);
    // 0xC0000001 sets the transition and previous-state bits with a repeat count of 1, the form a
    // real key release takes.
    SendMessageW(H(combo), WM_KEYUP, VK_DOWN, 0xC0000001);
}

std::vector<std::wstring> TabTexts(Handle tab) {
    std::vector<std::wstring> texts;
    int count = static_cast<int>(SendMessageW(H(tab), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // Tab texts longer than 255 characters come back cut to that length.
        item.cchTextMax = 256;
        SendMessageW(H(tab), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

void ClickTab(Handle tab, int index) {
    RECT box{};
    SendMessageW(H(tab), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&box));
    // Clicks the centre of the item's rectangle: an item at (2,2)-(62,22) is clicked at (32,12).
    // The tab control handles the button-down itself, selects the item and sends TCN_SELCHANGE to
    // its parent.
    LPARAM middle = Point((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    SendMessageW(H(tab), WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageW(H(tab), WM_LBUTTONUP, 0, middle);
}

void ClickArrow(Handle upDown, int direction) {
    RECT box{};
    GetClientRect(H(upDown), &box);
    // Aims at the upper or lower quarter of a vertical up-down's client area: with a height of 20,
    // y is 5 for the upper arrow and 15 for the lower.
    LPARAM at = Point(box.right / 2, direction > 0 ? box.bottom / 4 : box.bottom * 3 / 4);
    SendMessageW(H(upDown), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(H(upDown), WM_LBUTTONUP, 0, at);
}

// SC_CLOSE goes through the default window procedure, which sends WM_CLOSE, as a click on the
// caption's close box does.
void CloseBox(Handle window) { SendMessageW(H(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

HostForm MakeHostForm() {
    // ICC_TAB_CLASSES registers the system tab control class, which must exist before TPageControl
    // can copy WC_TABCONTROLW.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterHostClass(L"THostForm", nullptr, &FormProc);
    RegisterHostClass(L"TPageControl", WC_TABCONTROLW, nullptr);
    RegisterHostClass(L"TTabSheet", nullptr, &DefWindowProcW);
    RegisterHostClass(L"TButton", L"Button", nullptr);
    // The form is created without WS_VISIBLE, so it stays hidden until the caller shows it.
    HWND form = Make(L"THostForm", L"Options", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640,
                     520, nullptr, 0);
    HWND pages = Make(L"TPageControl", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 6, 6, 600, 430,
                      form, 0);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"General");
    SendMessageW(pages, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RECT area{0, 0, 600, 430};
    // With FALSE, TCM_ADJUSTRECT shrinks the control's rectangle to its display area below the
    // tabs, and the page is placed there.
    SendMessageW(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    HWND ownPage = Make(L"TTabSheet", L"General", WS_CHILD | WS_VISIBLE, area.left, area.top,
                        area.right - area.left, area.bottom - area.top, pages, 0);
    HWND ok =
        Make(L"TButton", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 440, 450, 75, 23, form, kOK);
    HWND cancel = Make(L"TButton", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 525, 450, 75,
                       23, form, kCancel);
    return {Of(form), Of(pages), Of(ownPage), Of(ok), Of(cancel)};
}

}  // namespace native
