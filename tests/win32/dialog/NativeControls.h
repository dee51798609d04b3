// The settings page as a person and a screen reader meet it: windows found through user32 by
// class, text and id, and worked through the messages that clicks and keys send.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace native {

using Handle = std::uint32_t;

struct Window {
    Handle handle = 0;
    std::string className;
    std::wstring text;
    int id = 0;
};

// Every window below `root`, as EnumChildWindows lists them.
std::vector<Window> Descendants(Handle root);
// The first window below `root` with this class and text; 0 if none.
Handle Find(Handle root, const std::string& className, const std::wstring& text);
// The direct child of `parent` with this id; 0 if none.
Handle Child(Handle parent, int id);

std::string ClassOf(Handle window);
std::wstring TextOf(Handle window);
bool Exists(Handle window);
bool Shown(Handle window);  // the window and all its ancestors

// Buttons.
bool IsAutoCheckBox(Handle button);
bool IsAutoRadioButton(Handle button);
bool Checked(Handle button);
void Click(Handle button);  // BM_CLICK: the mouse pressed and released on it

// Edits: selects everything and types `text` over it, one WM_CHAR a character.
void Type(Handle edit, const std::wstring& text);

// Combo boxes.
std::wstring SelectedText(Handle combo);
void PressDownKey(Handle combo);

// Tab controls.
std::vector<std::wstring> TabTexts(Handle tab);
void ClickTab(Handle tab, int index);  // the left button down and up in the middle of the tab

// Up-downs: a click on the upper (1) or lower (-1) arrow.
void ClickArrow(Handle upDown, int direction);

// The close box of a top-level window.
void CloseBox(Handle window);

// An options dialog that the host makes itself, as the simulator does, straight through user32
// and unknown to the platform layer: a form with a page control ("TPageControl", the system's tab
// control) holding the tab "General" and its page ("TTabSheet"), and the buttons "OK" and "Cancel"
// ("TButton"), which hide the form. The form's own page follows its tab.
struct HostForm {
    Handle form = 0, pages = 0, ownPage = 0, ok = 0, cancel = 0;
};
HostForm MakeHostForm();

}  // namespace native
