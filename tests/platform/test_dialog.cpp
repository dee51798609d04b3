/*
 * Builds one dialog from a template of fourteen controls and checks how it answers both the
 * program and a person. The dialog procedure Proc writes every WM_COMMAND and WM_NOTIFY it gets
 * into the file-level vector seen, and answers up-down and tab notifications as the globals
 * stepBy, refuseSteps and refuseTabs say. The fixture resets those globals before
 * CreateDialogIndirect runs, because Proc already writes to them during creation, and it destroys
 * the dialog in TearDown. Tests act as a person through UserSetControl and UserClickControl, or as
 * the program through the direct setters, and then compare control values and the recorded
 * notifications.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/dialog.h"

using namespace platform;

namespace {

// kCancel must be 2: the close test expects WM_CLOSE to report a command from the control with
// exactly this id.
enum Id {
    kCancel = 2,
    kCheck = 1,
    kRadioA = 10,
    kRadioB = 11,
    kRadioC = 12,
    kButton = 20,
    kOtherRadio1 = 30,
    kOtherRadio2 = 31,
    kLetter = 40,
    kNumber = 41,
    kUpDown = 50,
    kList = 60,
    kTabs = 70,
    kHidden = 80,
};

// Places every control in one column, with its row taken from the id: y = 4 + 14 * (id % 16). For
// example kRadioB (11) lands at 158 and kOtherRadio1 (30 % 16 = 14) at 200. Ids 16 apart share a
// row, so kHidden (80) sits at y = 4 with the other row-0 ids. buddy is the id of the control an
// up-down is paired with.
ControlTemplate Control(int id, ControlType type, const wchar_t* text, std::uint32_t style = 0,
                        int buddy = 0) {
    ControlTemplate control;
    control.id = id;
    control.type = type;
    control.text = text;
    control.x = 4;
    control.y = 4 + 14 * (id % 16);
    control.width = 60;
    control.height = 12;
    control.style = style;
    control.buddy = buddy;
    return control;
}

DialogTemplate Template() {
    DialogTemplate dialog{L"Test", 200, 240, {}, {}};
    // CS_GROUP on kOtherRadio1 starts a second radio group, so A, B and C exclude only each other.
    // kUpDown names kNumber as its buddy, and with CS_SETBUDDYINT its position is written into
    // that read-only edit.
    dialog.controls = {
        Control(kCheck, ControlType::CheckBox, L"Check"),
        Control(kRadioA, ControlType::RadioButton, L"A"),
        Control(kRadioB, ControlType::RadioButton, L"B"),
        Control(kRadioC, ControlType::RadioButton, L"C"),
        Control(kButton, ControlType::PushButton, L"Press"),
        Control(kOtherRadio1, ControlType::RadioButton, L"1", CS_GROUP),
        Control(kOtherRadio2, ControlType::RadioButton, L"2"),
        Control(kLetter, ControlType::Edit, L"", CS_UPPERCASE),
        Control(kNumber, ControlType::Edit, L"", CS_READONLY),
        Control(kUpDown, ControlType::UpDown, L"", CS_SETBUDDYINT, kNumber),
        Control(kList, ControlType::DropDownList, L"", CS_SORT),
        Control(kTabs, ControlType::TabControl, L""),
        Control(kHidden, ControlType::CheckBox, L"Hidden", CS_HIDDEN),
        Control(kCancel, ControlType::PushButton, L"Cancel"),
    };
    return dialog;
}

// One recorded notification: the message, the control id, and the notification code taken from
// wParam or from the notify header.
struct Seen {
    unsigned message;
    int id;
    int code;
};

// What the dialog procedure saw, and how it answers.
std::vector<Seen> seen;
// Filled while WM_INITDIALOG is handled; initParam is the last argument that SetUp passes to
// CreateDialogIndirect.
LParam initParam = 0;
bool controlsAtInit = false;
bool controlsAtDestroy = false;
int stepBy = 0;            // non-zero: every up-down step becomes this
bool refuseSteps = false;  // UDN_DELTAPOS answered with "no"
bool refuseTabs = false;   // TCN_SELCHANGING answered with "no"

// Returns 0 for everything except two notify codes. A non-zero answer to UDN_DELTAPOS refuses the
// step, and a non-zero answer to TCN_SELCHANGING refuses the tab change.
LResult Proc(WindowHandle dialog, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_INITDIALOG) {
        initParam = lParam;
        controlsAtInit = GetDlgItem(dialog, kCancel) != 0;
    }
    if (message == WM_DESTROY) controlsAtDestroy = IsControl(GetDlgItem(dialog, kCheck));
    if (message == WM_COMMAND) seen.push_back({message, CommandId(wParam), CommandCode(wParam)});
    if (message == WM_NOTIFY) {
        // The lParam of WM_NOTIFY is read as a header first. Only for UDN_DELTAPOS is the same
        // pointer read again as a NotifyUpDown, so that its delta can be rewritten.
        auto* header = reinterpret_cast<NotifyHeader*>(lParam);
        seen.push_back({message, static_cast<int>(header->id), header->code});
        if (header->code == UDN_DELTAPOS) {
            auto* step = reinterpret_cast<NotifyUpDown*>(lParam);
            // Keeps the direction and replaces the size: with stepBy 5, a delta of -1 becomes -5
            // and a delta of 1 becomes 5.
            if (stepBy) step->delta = step->delta > 0 ? stepBy : -stepBy;
            return refuseSteps ? 1 : 0;
        }
        if (header->code == TCN_SELCHANGING) return refuseTabs ? 1 : 0;
    }
    return 0;
}

class DialogTest : public ::testing::Test {
protected:
    // The globals are cleared before the dialog exists, because WM_INITDIALOG and later
    // notifications arrive while the dialog is being created and shown.
    void SetUp() override {
        seen.clear();
        stepBy = 0;
        refuseSteps = refuseTabs = false;
        dialog = CreateDialogIndirect(Template(), 0, &Proc, 1234);
        ASSERT_NE(dialog, 0u);
        ShowWindow(dialog, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(dialog); }

    WindowHandle Item(int id) const { return GetDlgItem(dialog, id); }
    // ASSERT_TRUE inside a helper only ends the helper, not the test. A test that must stop on a
    // failed Set wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Set(int id, const std::wstring& value) {
        std::string error;
        ASSERT_TRUE(UserSetControl(Item(id), value, error)) << error;
    }
    // Expects the person's action to be refused and returns the reason text, so callers can search
    // it for a key word.
    std::string SetError(int id, const std::wstring& value) {
        std::string error;
        EXPECT_FALSE(UserSetControl(Item(id), value, error));
        return error;
    }

    WindowHandle dialog = 0;
};

}  // namespace

TEST_F(DialogTest, CreatedFromTemplateWithControlsByIdBeforeInit) {
    EXPECT_TRUE(controlsAtInit);
    EXPECT_EQ(initParam, 1234);
    EXPECT_TRUE(IsDialog(dialog));
    EXPECT_EQ(GetDlgCtrlID(Item(kButton)), kButton);
    EXPECT_EQ(GetDlgItemText(dialog, kButton), L"Press");
    EXPECT_EQ(GetControlType(Item(kList)), ControlType::DropDownList);
    // The template's dialog units are turned into pixels: the left edge comes from x = 4, and the
    // size from 60 by 12.
    Rect rect = GetWindowRect(Item(kButton));
    EXPECT_EQ(rect.left, DialogUnitsToPixelsX(4));
    EXPECT_EQ(rect.Width(), DialogUnitsToPixelsX(60));
    EXPECT_EQ(rect.Height(), DialogUnitsToPixelsY(12));
    EXPECT_FALSE(IsWindowVisible(Item(kHidden)));
    EXPECT_EQ(GetDlgItem(dialog, 999), 0u);
}

TEST_F(DialogTest, RadioButtonsClearTheirOwnGroupOnly) {
    // kOtherRadio2 is checked first, in the other group, to show later that checking B leaves it
    // alone.
    Set(kOtherRadio2, L"1");
    Set(kRadioA, L"1");
    ASSERT_NO_FATAL_FAILURE(Set(kRadioB, L"1"));
    EXPECT_EQ(GetControlValue(Item(kRadioA)), L"0");
    EXPECT_EQ(GetControlValue(Item(kRadioB)), L"1");
    EXPECT_EQ(GetControlValue(Item(kRadioC)), L"0");
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kOtherRadio2));
    EXPECT_EQ(seen.back().id, kRadioB);
    EXPECT_EQ(seen.back().code, BN_CLICKED);
    // A person cannot uncheck a radio button directly, so "0" is refused.
    EXPECT_NE(SetError(kRadioB, L"0"), "");

    // With 0 as the id to check, CheckRadioButton clears every button in the range
    // kRadioA..kRadioC.
    CheckRadioButton(dialog, kRadioA, kRadioC, 0);
    for (int id : {kRadioA, kRadioB, kRadioC}) EXPECT_FALSE(IsDlgButtonChecked(dialog, id));
    CheckRadioButton(dialog, kRadioA, kRadioC, kRadioC);
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kRadioC));
}

TEST_F(DialogTest, CheckBoxesAndButtonsNotifyWhenPressed) {
    std::string error;
    // A click on an unchecked box checks it and records the first notification.
    ASSERT_TRUE(UserClickControl(Item(kCheck), error));
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kCheck));
    Set(kCheck, L"1");  // already checked: nothing happens
    EXPECT_EQ(seen.size(), 1u);
    // Unlike the repeated "1", this change is real and notifies, so seen holds 2 entries before
    // the button click makes 3.
    Set(kCheck, L"0");
    EXPECT_FALSE(IsDlgButtonChecked(dialog, kCheck));
    ASSERT_TRUE(UserClickControl(Item(kButton), error));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].id, kButton);
    // A drop-down list cannot be clicked like a button.
    EXPECT_FALSE(UserClickControl(Item(kList), error));
}

TEST_F(DialogTest, WhatAPersonCannotDoIsRefused) {
    struct Case {
        int id;
        const wchar_t* value;
        const char* reason;
    };
    // Disabled before any action, so that the click at the end meets a disabled button.
    EnableControl(Item(kButton), false);
    const Case cases[] = {
        {kNumber, L"7", "read-only"},    {kHidden, L"1", "hidden"}, {kCheck, L"2", "0 or 1"},
        {kList, L"Nothing", "no entry"}, {kUpDown, L"x", "number"},
    };
    // Each refusal must give its reason: read-only edit, hidden control, a check value other than
    // 0 or 1, a text that matches no list entry, or a non-number for the up-down.
    for (const Case& c : cases)
        EXPECT_NE(SetError(c.id, c.value).find(c.reason), std::string::npos) << c.id;
    std::string error;
    EXPECT_FALSE(UserClickControl(Item(kButton), error));
    EXPECT_NE(error.find("disabled"), std::string::npos);
    // No refused action may reach the dialog as a notification.
    EXPECT_TRUE(seen.empty());
}

TEST_F(DialogTest, TypedTextFollowsTheEditsStyleAndLimit) {
    // With a limit of 1 and CS_UPPERCASE, typing "de" keeps only the first character and raises it
    // to "D". Exactly one EN_CHANGE is sent for it.
    EditSetLimit(Item(kLetter), 1);
    Set(kLetter, L"de");
    EXPECT_EQ(GetDlgItemText(dialog, kLetter), L"D");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, EN_CHANGE);
    Set(kLetter, L"D");  // no change, no notification
    EXPECT_EQ(seen.size(), 1u);
    // Clearing the edit is allowed, even under the limit and the style.
    Set(kLetter, L"");
    EXPECT_EQ(GetDlgItemText(dialog, kLetter), L"");
}

TEST_F(DialogTest, UpDownStepsAsItsOwnerAllows) {
    WindowHandle upDown = Item(kUpDown);
    // The range is 5..15. Setting 40 is clamped to the upper end, 15, and setting 5 also writes
    // "5" into the buddy kNumber.
    UpDownSetRange(upDown, 5, 15);
    UpDownSetPos(upDown, 40);
    EXPECT_EQ(UpDownGetPos(upDown), 15);  // kept within the range
    UpDownSetPos(upDown, 5);
    EXPECT_EQ(GetDlgItemText(dialog, kNumber), L"5");

    stepBy = 5;
    struct Step {
        const wchar_t* target;
        int reached;
    };
    // Each click becomes a step of 5; a step that would leave the range is lost.
    for (const Step& s : {Step{L"15", 15}, Step{L"14", 10}, Step{L"5", 5}}) {
        std::string error;
        UserSetControl(upDown, s.target, error);
        EXPECT_EQ(UpDownGetPos(upDown), s.reached) << s.target;
    }
    UpDownSetPos(upDown, 12);
    std::string error;
    // From 12, an up-click of 5 would give 17, outside 5..15. The step is lost, the call fails,
    // and both the position and the buddy text stay at 12.
    EXPECT_FALSE(UserSetControl(upDown, L"15", error));  // 12 + 5 leaves the range
    EXPECT_EQ(UpDownGetPos(upDown), 12);
    EXPECT_EQ(GetDlgItemText(dialog, kNumber), L"12");

    // With stepBy back to 0 the delta is left as it is, but Proc refuses it. The position stays at
    // 12, and the last thing recorded is the refused UDN_DELTAPOS.
    refuseSteps = true;
    stepBy = 0;
    EXPECT_FALSE(UserSetControl(upDown, L"13", error));
    EXPECT_EQ(UpDownGetPos(upDown), 12);
    EXPECT_EQ(seen.back().code, UDN_DELTAPOS);
}

TEST_F(DialogTest, SortedListKeepsEntriesDataAndSelectionTogether) {
    WindowHandle list = Item(kList);
    // With CS_SORT, the index returned by ListAddString is where the entry landed, so item data
    // set at that index stays with its text. The data is the entry's first character.
    for (const wchar_t* text : {L"pear", L"Apple", L"fig"}) {
        int index = ListAddString(list, text);
        ListSetItemData(list, index, static_cast<std::uintptr_t>(text[0]));
    }
    ASSERT_EQ(ListGetCount(list), 3);
    EXPECT_EQ(ListGetText(list, 0), L"Apple");
    EXPECT_EQ(ListGetText(list, 2), L"pear");
    // In sorted order the entries are Apple, fig, pear, so index 1 is "fig" and carries 'f'.
    EXPECT_EQ(ListGetItemData(list, 1), static_cast<std::uintptr_t>(L'f'));
    // A new list has no selection: the index is -1 and the value is an empty string.
    EXPECT_EQ(ListGetCurSel(list), -1);
    EXPECT_EQ(GetControlValue(list), L"");

    // Selecting by text looks the entry up, sets the index to 1, and notifies with CBN_SELCHANGE.
    Set(kList, L"fig");
    EXPECT_EQ(ListGetCurSel(list), 1);
    EXPECT_EQ(GetWindowText(list), L"fig");
    EXPECT_EQ(seen.back().code, CBN_SELCHANGE);
    ListAddString(list, L"banana");  // goes before the selection, which moves with its entry
    EXPECT_EQ(GetControlValue(list), L"fig");
    // Index 9 is past the four entries, so the selection is cleared to -1 rather than kept.
    ListSetCurSel(list, 9);
    EXPECT_EQ(ListGetCurSel(list), -1);
    // Resetting the content removes every entry.
    ListResetContent(list);
    EXPECT_EQ(ListGetCount(list), 0);
}

TEST_F(DialogTest, TabChoiceAsksFirstThenTells) {
    WindowHandle tabs = Item(kTabs);
    // Inserting "Two" at index 1 pushes "Three" to index 2. The first tab inserted becomes the
    // selection, 0.
    TabInsertItem(tabs, 0, L"One");
    TabInsertItem(tabs, 1, L"Three");
    TabInsertItem(tabs, 1, L"Two");
    EXPECT_EQ(TabGetItemText(tabs, 1), L"Two");
    EXPECT_EQ(TabGetCurSel(tabs), 0);
    TabSetCurSel(tabs, 2);
    EXPECT_TRUE(seen.empty());  // the program's choice is not announced

    // A person's choice sends TCN_SELCHANGING first, which Proc may refuse, and then TCN_SELCHANGE
    // once the choice has taken effect.
    Set(kTabs, L"One");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, TCN_SELCHANGING);
    EXPECT_EQ(seen[1].code, TCN_SELCHANGE);
    EXPECT_EQ(TabGetCurSel(tabs), 0);

    refuseTabs = true;
    // Refused by Proc, so the selection stays on "One".
    Set(kTabs, L"Two");
    EXPECT_EQ(TabGetCurSel(tabs), 0);
    // The page area lies strictly inside the given rectangle at top and bottom, leaving room for
    // the tab strip.
    Rect area = TabGetDisplayRect(tabs, {0, 0, 300, 200});
    EXPECT_GT(area.top, 0);
    EXPECT_LT(area.bottom, 200);
}

TEST_F(DialogTest, ClosingPressesCancelAndDestroyingKeepsControlsUntilTheDialogKnows) {
    // Closing is handled as a press of the kCancel control, which reaches Proc as a WM_COMMAND.
    SendMessage(dialog, WM_CLOSE);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().id, kCancel);
    WindowHandle check = Item(kCheck);
    DestroyWindow(dialog);
    // controlsAtDestroy shows that the controls could still be found while WM_DESTROY was handled.
    // Afterwards the saved handle is no longer a control and the dialog is no longer a dialog.
    EXPECT_TRUE(controlsAtDestroy);
    EXPECT_FALSE(IsControl(check));
    EXPECT_FALSE(IsDialog(dialog));
}

TEST_F(DialogTest, TemplatesAreFoundByModuleAndResource) {
    // The address of this static int serves as the module key under which resource 5 is
    // registered.
    static const int module = 0;
    RegisterDialogTemplate(&module, 5, Template());
    // Created as a child of the fixture's dialog. Resource 6 was never registered, and after
    // unregistering the module, resource 5 can no longer be found either.
    WindowHandle made = CreateDialogParam(&module, 5, dialog, &Proc, 0);
    EXPECT_NE(made, 0u);
    EXPECT_EQ(GetParent(made), dialog);
    EXPECT_EQ(CreateDialogParam(&module, 6, 0, &Proc, 0), 0u);
    UnregisterDialogTemplates(&module);
    EXPECT_EQ(CreateDialogParam(&module, 5, 0, &Proc, 0), 0u);
}

// With a display the controls are widgets laid out where their windows are.
TEST_F(DialogTest, WidgetsSitWhereTheirWindowsAre) {
    const char* display = std::getenv("DISPLAY");
    // Widget positions exist only with a display, so without DISPLAY the test is skipped.
    if (!display || !*display) GTEST_SKIP() << "no display";
    Rect widget;
    ASSERT_TRUE(GetWidgetRect(Item(kButton), widget));
    Rect window = GetWindowRect(Item(kButton));
    EXPECT_EQ(widget.left, window.left);
    EXPECT_EQ(widget.top, window.top);
    // The widget follows MoveWindow to the new left and top.
    MoveWindow(Item(kButton), 30, 40, 80, 24);
    ASSERT_TRUE(GetWidgetRect(Item(kButton), widget));
    EXPECT_EQ(widget.left, 30);
    EXPECT_EQ(widget.top, 40);

    auto path = std::filesystem::temp_directory_path() /
                ("wavory_dialog_test_" + std::to_string(std::random_device()()) + ".png");
    std::string error;
    ASSERT_TRUE(SaveDialogImage(dialog, path.string(), error)) << error;
    std::ifstream png(path, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // Bytes 1 to 3 of a PNG file's eight-byte signature spell "PNG".
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
}
