// Dialogs made from templates and the standard controls in them, each found by its numeric id.
// A dialog is a window of the window registry: its dialog procedure gets WM_INITDIALOG once its
// controls exist, and notifications (WM_COMMAND, WM_NOTIFY) when a person works a control.
// Controls keep their own state (text, check, entries, position); where a display exists they
// are also real widgets on the screen, and what a person does there arrives as the same
// notifications.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

enum class ControlType {
    Label,
    GroupBox,
    PushButton,
    CheckBox,
    RadioButton,
    Edit,
    UpDown,
    DropDownList,
    TabControl
};

enum ControlStyle : std::uint32_t {
    CS_HIDDEN = 0x01,       // not visible at start
    CS_READONLY = 0x02,     // edits: the user cannot type into it
    CS_UPPERCASE = 0x04,    // edits: typed letters become capitals
    CS_SORT = 0x08,         // lists: entries are kept in the order of their texts
    CS_SETBUDDYINT = 0x10,  // up-downs: the buddy edit shows the position
    CS_DISABLED = 0x20,     // not enabled at start
    CS_GROUP = 0x40,        // starts another group of radio buttons; until the first, all of a
                            // dialog's radio buttons form one group
};

constexpr int kNoControlId = -1;  // labels and frames nobody asks for

struct ControlTemplate {
    int id = kNoControlId;
    ControlType type = ControlType::Label;
    std::wstring text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::uint32_t style = 0;
    int buddy = 0;          // up-downs: the id of the edit they step
    std::string className;  // empty: the type's standard class
};

struct DialogTemplate {
    std::wstring title;
    int width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
    std::string className;  // empty: the standard dialog class "#32770"
};

// Dialog units of the templates' font, in pixels.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// Templates are found by module and resource number, as a module's resources would provide
// them; registering copies the template.
void RegisterDialogTemplate(const void* module, int resource, const DialogTemplate& dialog);
void UnregisterDialogTemplates(const void* module);

// Creates a modeless dialog, hidden; `dialogProc` returns non-zero for a message it handled.
// WM_INITDIALOG carries `param`. Without a parent the dialog is a top-level window. 0 when the
// template is unknown or the parent is not a window.
WindowHandle CreateDialogParam(const void* module, int resource, WindowHandle parent,
                               WindowProc dialogProc, LParam param);
WindowHandle CreateDialogIndirect(const DialogTemplate& dialog, WindowHandle parent,
                                  WindowProc dialogProc, LParam param);

// Notification codes.
enum ControlNotify : int {
    BN_CLICKED = 0,       // WM_COMMAND: a button was pressed
    CBN_SELCHANGE = 1,    // WM_COMMAND: another list entry was chosen
    EN_CHANGE = 0x0300,   // WM_COMMAND: the text of an edit was changed by the user
    UDN_DELTAPOS = -722,  // WM_NOTIFY: an up-down is about to step (NotifyUpDown)
};

// WM_COMMAND from a control: wParam holds the id (low 16 bits) and the code (high 16 bits),
// lParam the control's handle.
inline WParam MakeCommandParam(int id, int code) {
    return (static_cast<WParam>(static_cast<std::uint16_t>(code)) << 16) |
           static_cast<std::uint16_t>(id);
}
inline int CommandId(WParam wParam) { return static_cast<int>(wParam & 0xFFFF); }
inline int CommandCode(WParam wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }

// UDN_DELTAPOS: the handler may change `delta`; returning non-zero refuses the step.
struct NotifyUpDown {
    NotifyHeader header;
    int pos = 0;
    int delta = 0;
};

bool IsDialog(WindowHandle window);
WindowHandle GetDlgItem(WindowHandle dialog, int id);
int GetDlgCtrlID(WindowHandle control);
bool IsControl(WindowHandle window);
ControlType GetControlType(WindowHandle control);

std::wstring GetDlgItemText(WindowHandle dialog, int id);
void SetDlgItemText(WindowHandle dialog, int id, const std::wstring& text);

// Check boxes and radio buttons.
bool IsDlgButtonChecked(WindowHandle dialog, int id);
void CheckDlgButton(WindowHandle dialog, int id, bool checked);
// Checks `id` and clears the other radio buttons with ids first … last; an id outside clears all.
void CheckRadioButton(WindowHandle dialog, int first, int last, int id);

void EnableControl(WindowHandle control, bool enabled);
bool IsControlEnabled(WindowHandle control);

// Edits: at most `characters` characters (0: no limit).
void EditSetLimit(WindowHandle edit, int characters);

// Drop-down lists. Indexes are 0-based; -1 means no entry.
int ListAddString(WindowHandle list, const std::wstring& text);  // the entry's index
void ListResetContent(WindowHandle list);
int ListGetCount(WindowHandle list);
std::wstring ListGetText(WindowHandle list, int index);
int ListGetCurSel(WindowHandle list);
void ListSetCurSel(WindowHandle list, int index);
void ListSetItemData(WindowHandle list, int index, std::uintptr_t data);
std::uintptr_t ListGetItemData(WindowHandle list, int index);

// Up-downs. The position always lies within the range; the range may run downwards.
void UpDownSetRange(WindowHandle upDown, int minimum, int maximum);
void UpDownGetRange(WindowHandle upDown, int& minimum, int& maximum);
int UpDownGetPos(WindowHandle upDown);
void UpDownSetPos(WindowHandle upDown, int pos);

// Tab controls: the tabs only; the pages are windows of their own that the owner shows.
int TabInsertItem(WindowHandle tab, int index, const std::wstring& text);
int TabGetItemCount(WindowHandle tab);
std::wstring TabGetItemText(WindowHandle tab, int index);
int TabGetCurSel(WindowHandle tab);
void TabSetCurSel(WindowHandle tab, int index);  // no notification, as when the program chooses
// The page area inside a tab control whose window rectangle is `window`.
Rect TabGetDisplayRect(WindowHandle tab, const Rect& window);

// What a person does with a control, for hosts that drive dialogs from scripts: the control
// changes as it would by hand and its dialog is told. Check boxes and radio buttons take "0" or
// "1", lists and tab controls an entry's text, up-downs a position they step towards, edits
// text. False with the reason when a person could not do it (hidden, disabled, read-only, no
// such entry).
bool UserSetControl(WindowHandle control, const std::wstring& value, std::string& error);
bool UserClickControl(WindowHandle control, std::string& error);
// The control's value in the same terms.
std::wstring GetControlValue(WindowHandle control);
// The control with `id` among the descendants of `root`, one that is shown first; 0 if none.
WindowHandle FindControl(WindowHandle root, int id);
// True when the window and all its ancestors are visible.
bool IsWindowShown(WindowHandle window);

// Saves what a top-level dialog shows as a PNG file; needs a display.
bool SaveDialogImage(WindowHandle dialog, const std::string& path, std::string& error);
// Where the control's widget lies inside its top-level window, in pixels, as the toolkit laid
// it out; false without a display.
bool GetWidgetRect(WindowHandle control, Rect& rect);

}  // namespace platform
