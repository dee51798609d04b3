// What a person does to the GTK widgets reaches the dialog as notifications, and what the
// program does to the controls shows on the widgets. Needs a display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <vector>

#include "../../platform/common/dialog_internal.h"
#include "platform/dialog.h"

using namespace platform;

namespace {

// The ids also choose the rows, since Control puts each control at y = 16 * id.
enum Id {
    kCheck = 1,
    kRadioA = 2,
    kRadioB = 3,
    kEdit = 4,
    kList = 5,
    kTabs = 6,
    kUpDown = 7,
    kNumber = 8
};

// The id and notification code of one WM_COMMAND or WM_NOTIFY.
struct Note {
    int id;
    int code;
};
std::vector<Note> notes;
bool refuseTabs = false;

// Records both kinds of message. It refuses a tab change, by returning 1 to TCN_SELCHANGING, only
// while refuseTabs is set.
LResult Proc(WindowHandle, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_COMMAND) notes.push_back({CommandId(wParam), CommandCode(wParam)});
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NotifyHeader*>(lParam);
        notes.push_back({static_cast<int>(header->id), header->code});
        if (header->code == TCN_SELCHANGING && refuseTabs) return 1;
    }
    return 0;
}

// Rows are 16 units apart by id: kNumber (8) sits at 128, and the dialog is 200 units tall.
ControlTemplate Control(int id, ControlType type, const wchar_t* text, std::uint32_t style = 0,
                        int buddy = 0) {
    ControlTemplate control;
    control.id = id;
    control.type = type;
    control.text = text;
    control.x = 4;
    control.y = 16 * id;
    control.width = 80;
    control.height = 14;
    control.style = style;
    control.buddy = buddy;
    return control;
}

class DialogWidgetsTest : public ::testing::Test {
protected:
    // Skipping here skips the test body too. window is then still 0, which is why TearDown checks
    // it before destroying.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        notes.clear();
        refuseTabs = false;
        DialogTemplate dialog{L"Widgets", 200, 200, {}, {}};
        dialog.controls = {
            Control(kCheck, ControlType::CheckBox, L"Check"),
            Control(kRadioA, ControlType::RadioButton, L"A"),
            Control(kRadioB, ControlType::RadioButton, L"B"),
            Control(kEdit, ControlType::Edit, L"", CS_UPPERCASE),
            Control(kList, ControlType::DropDownList, L""),
            Control(kTabs, ControlType::TabControl, L""),
            Control(kUpDown, ControlType::UpDown, L"", CS_SETBUDDYINT, kNumber),
            Control(kNumber, ControlType::Edit, L"", CS_READONLY),
        };
        window = CreateDialogIndirect(dialog, 0, &Proc, 0);
        ASSERT_NE(window, 0u);
        ShowWindow(window, SW_SHOW);
        // The check box must have a GTK widget, or none of the widget tests can run.
        ASSERT_NE(Widget(kCheck), nullptr);
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
    }

    // Turns a control's handle into its GTK widget through dialog_view::ControlWidget.
    GtkWidget* Widget(int id) const {
        return static_cast<GtkWidget*>(dialog_view::ControlWidget(GetDlgItem(window, id)));
    }

    WindowHandle window = 0;
};

}  // namespace

TEST_F(DialogWidgetsTest, ClicksOnButtonsNotifyAndRadioButtonsExcludeEachOther) {
    // gtk_button_clicked acts like a person's click, so each click sends a notification: check, A,
    // then B. Clicking B unchecks A in the same group.
    gtk_button_clicked(GTK_BUTTON(Widget(kCheck)));
    EXPECT_TRUE(IsDlgButtonChecked(window, kCheck));
    gtk_button_clicked(GTK_BUTTON(Widget(kRadioA)));
    gtk_button_clicked(GTK_BUTTON(Widget(kRadioB)));
    EXPECT_FALSE(IsDlgButtonChecked(window, kRadioA));
    EXPECT_TRUE(IsDlgButtonChecked(window, kRadioB));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].id, kCheck);
    EXPECT_EQ(notes[2].id, kRadioB);
    EXPECT_EQ(notes[2].code, BN_CLICKED);

    // The program's changes show, and are no clicks.
    CheckRadioButton(window, kRadioA, kRadioB, 0);
    CheckDlgButton(window, kCheck, false);
    // The widgets show the program's changes, while the note count stays at 3.
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget(kRadioB))));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget(kCheck))));
    EnableControl(GetDlgItem(window, kCheck), false);
    EXPECT_FALSE(gtk_widget_get_sensitive(Widget(kCheck)));
    EXPECT_EQ(notes.size(), 3u);
}

TEST_F(DialogWidgetsTest, TypingListsTabsAndArrowsNotify) {
    // Setting the entry text acts like a person typing. CS_UPPERCASE rewrites the widget itself to
    // "D" and sends EN_CHANGE.
    gtk_entry_set_text(GTK_ENTRY(Widget(kEdit)), "d");
    EXPECT_EQ(GetDlgItemText(window, kEdit), L"D");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Widget(kEdit))), "D");
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().code, EN_CHANGE);

    ListAddString(GetDlgItem(window, kList), L"first");
    ListAddString(GetDlgItem(window, kList), L"second");
    // The list has no CS_SORT, so index 1 is the second entry added.
    gtk_combo_box_set_active(GTK_COMBO_BOX(Widget(kList)), 1);
    EXPECT_EQ(GetControlValue(GetDlgItem(window, kList)), L"second");
    EXPECT_EQ(notes.back().code, CBN_SELCHANGE);

    WindowHandle tabs = GetDlgItem(window, kTabs);
    TabInsertItem(tabs, 0, L"One");
    TabInsertItem(tabs, 1, L"Two");
    gtk_notebook_set_current_page(GTK_NOTEBOOK(Widget(kTabs)), 1);
    EXPECT_EQ(TabGetCurSel(tabs), 1);
    EXPECT_EQ(notes.back().code, TCN_SELCHANGE);
    refuseTabs = true;
    // Refused by Proc, the change is undone on the notebook as well, so both the control and the
    // widget stay on page 1.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(Widget(kTabs)), 0);
    EXPECT_EQ(TabGetCurSel(tabs), 1);
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(Widget(kTabs))), 1);

    WindowHandle upDown = GetDlgItem(window, kUpDown);
    UpDownSetRange(upDown, 0, 3);
    UpDownSetPos(upDown, 1);
    // The up-down widget holds two buttons, up first and then down. With range 0..3 and position
    // 1, up gives 2 and two downs give 0, and the buddy edit shows "0".
    GList* arrows = gtk_container_get_children(GTK_CONTAINER(Widget(kUpDown)));
    ASSERT_EQ(g_list_length(arrows), 2u);
    gtk_button_clicked(GTK_BUTTON(arrows->data));  // up
    EXPECT_EQ(UpDownGetPos(upDown), 2);
    gtk_button_clicked(GTK_BUTTON(arrows->next->data));  // down
    gtk_button_clicked(GTK_BUTTON(arrows->next->data));
    EXPECT_EQ(UpDownGetPos(upDown), 0);
    EXPECT_EQ(GetDlgItemText(window, kNumber), L"0");
    // Frees the list of children, not the widgets in it.
    g_list_free(arrows);
}
