// Between the dialogs' state (dialog.cpp) and their widgets on the screen: GTK widgets on Linux
// (posix/dialog_gtk.cpp), the system's own controls on Windows (win32/dialog_view*.cpp).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace platform::dialog_detail {

struct ListEntry {
    std::wstring text;
    std::uintptr_t data = 0;
};

// What a control holds besides its window (text, visibility and place are the window's).
struct ControlState {
    ControlType type = ControlType::Label;
    int id = kNoControlId;
    std::uint32_t style = 0;
    bool enabled = true;
    bool checked = false;
    int radioGroup = 0;  // radio buttons in a row of the template share a group number
    int limit = 0;
    std::vector<ListEntry> entries;  // lists: the entries; tab controls: the tabs
    int selection = -1;
    int minimum = 0, maximum = 100, pos = 0;
    int buddy = 0;
};

// A copy of the control's state; nothing for a window that is not a control.
std::optional<ControlState> GetState(WindowHandle control);

// Checks or clears a check box or radio button, and shows it.
void SetChecked(WindowHandle control, bool checked);

// What a person does through a widget; the same paths as the scripted user (dialog_user.cpp).
void UserSelectEntry(WindowHandle control, int index);
// An arrow of an up-down: 1 up, -1 down.
void UserStep(WindowHandle upDown, int direction);
// One step of `delta` as the arrows make it: the owner may change or refuse it.
void StepBy(WindowHandle upDown, int delta);

}  // namespace platform::dialog_detail

// The widgets. Every function does nothing when there is no display.
namespace platform::dialog_view {

// What the widgets need of a window before it is made (styles, class); called by the dialog
// code just before it creates the dialog's or the control's window.
void PrepareDialog(CreateParams& params);
void PrepareControl(const ControlTemplate& control, CreateParams& params);
// Makes the widget of a new dialog or control, placed in its parent's widget when it has one.
void Create(WindowHandle window);
// Brings the widget in line with the control's state (entries, check, position, enabled).
void Refresh(WindowHandle control);
// Brings the widget in line with its window: visibility, place and size, text.
void Sync(WindowHandle window);
// The same for every widget.
void SyncAll();
void Destroy(WindowHandle window);
// Tab controls that the dialog code did not make, such as the host's own page control: the
// toolkit's answers. Where the toolkit has no such controls, as for a window that is no tab
// control: nothing inserted (-1), no tabs, no selection (-1).
int ForeignTabInsert(WindowHandle tab, int index, const std::wstring& text);
int ForeignTabCount(WindowHandle tab);
std::wstring ForeignTabText(WindowHandle tab, int index);
int ForeignTabSelection(WindowHandle tab);
void ForeignTabSelect(WindowHandle tab, int index);  // no notification
// Height of the tab row of a tab control; 0 without a widget.
int TabRowHeight(WindowHandle tab);
bool SaveImage(WindowHandle dialog, const std::string& path, std::string& error);
bool WidgetRect(WindowHandle control, Rect& rect);
// The toolkit's window (a GtkWindow, a top-level HWND) that holds the window's widget; null if
// none.
void* TopLevelWidget(WindowHandle window);
// The control's own widget (a GtkButton, GtkEntry…; on Windows the control's HWND); null if none.
void* ControlWidget(WindowHandle control);

}  // namespace platform::dialog_view
