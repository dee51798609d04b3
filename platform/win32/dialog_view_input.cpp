// The procedures that the view puts around the dialog code's: the system's procedure draws and
// edits each window, and what a person does to a control (the control's own notification to its
// dialog) becomes the same change of the dialog code as the scripted user's, with the dialog
// code's notification in its place. The dialog procedures only ever see the dialog code's
// notifications, as on Linux.
#include <algorithm>

#include "dialog_view.h"

namespace platform::dialog_view::native {
namespace {

using dialog_detail::ControlState;

// Above zero while a control's system procedure runs: a notification sent then is the control's
// own, not the dialog code's (the dialog code runs with it at zero again).
thread_local int systemDepth = 0;
// The edits whose text the program is setting (WM_SETTEXT); their EN_CHANGE is no one's typing.
thread_local std::vector<WindowHandle> textsBeingSet;

struct DialogCodeRuns {
    int saved = systemDepth;
    DialogCodeRuns() { systemDepth = 0; }
    ~DialogCodeRuns() { systemDepth = saved; }
};

bool IsChecked(WindowHandle button) {
    return SendMessageW(win32::ToHwnd(button), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The system's automatic radio buttons clear their neighbours themselves; the dialog code's
// groups decide, so every radio button of the dialog shows its state again.
void RefreshRadios(WindowHandle dialog) {
    for (WindowHandle child : GetChildren(dialog)) {
        auto state = dialog_detail::GetState(child);
        if (state && state->type == ControlType::RadioButton) Refresh(child);
    }
}

// WM_COMMAND from a control: true when the view has taken care of it.
bool OnCommand(WindowHandle control, const ControlState& state, int code, bool fromSystem) {
    std::string error;
    switch (state.type) {
        case ControlType::PushButton:
            // A press changes nothing the dialog code keeps: it passes as it is.
            return fromSystem && code != BN_CLICKED;
        case ControlType::CheckBox:
        case ControlType::RadioButton:
            if (code != BN_CLICKED) return fromSystem;
            // The dialog code's own notice comes when the control already shows its state.
            if (IsChecked(control) == state.checked) return false;
            UserClickControl(control, error);
            Refresh(control);
            if (state.type == ControlType::RadioButton) RefreshRadios(GetParent(control));
            return true;
        case ControlType::Edit:
            if (code != EN_CHANGE) return fromSystem;
            // Typed text is the window's text already: the notice passes as it is.
            return std::find(textsBeingSet.begin(), textsBeingSet.end(), control) !=
                   textsBeingSet.end();
        case ControlType::DropDownList: {
            // The open list sends its choice through the combo box, not always from inside its
            // procedure: a choice that differs from the dialog code's is a person's.
            if (code != CBN_SELCHANGE) return fromSystem;
            int shown = static_cast<int>(SendMessageW(win32::ToHwnd(control), CB_GETCURSEL, 0, 0));
            if (shown == state.selection) return false;
            dialog_detail::UserSelectEntry(control, shown);
            Refresh(control);
            return true;
        }
        default:
            return fromSystem;
    }
}

// WM_NOTIFY from a control's system procedure: the view answers it.
LResult OnNotify(WindowHandle control, const ControlState& state, const NMHDR& header) {
    if (state.type == ControlType::TabControl && header.code == TCN_SELCHANGE) {
        int shown = static_cast<int>(SendMessageW(win32::ToHwnd(control), TCM_GETCURSEL, 0, 0));
        if (shown != state.selection) dialog_detail::UserSelectEntry(control, shown);
        Refresh(control);  // also takes the tab back when the dialog refused the change
        return 0;
    }
    if (state.type == ControlType::UpDown && header.code == UDN_DELTAPOS) {
        // The dialog code steps and tells the dialog; the system's control never moves itself.
        dialog_detail::StepBy(control, reinterpret_cast<const NMUPDOWN&>(header).iDelta);
        Refresh(control);
        return 1;
    }
    return 0;  // TCN_SELCHANGING lets the tab control move; the dialog is asked when it follows
}

// Takes care of a notification from one of the view's controls; false when it goes on to the
// dialog code as it is.
bool FromControl(unsigned message, WParam wParam, LParam lParam, LResult& result) {
    WindowHandle control = 0;
    if (message == WM_COMMAND || message == WM_VSCROLL || message == WM_HSCROLL) {
        control = static_cast<WindowHandle>(lParam);
    } else if (message == WM_NOTIFY && lParam) {
        control = win32::FromHwnd(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
    } else {
        return false;
    }
    View view;
    auto state = control ? dialog_detail::GetState(control) : std::nullopt;
    if (!state || !Lookup(control, view)) return false;
    bool fromSystem = systemDepth > 0;
    DialogCodeRuns dialogCode;
    result = 0;
    if (message == WM_COMMAND) return OnCommand(control, *state, CommandCode(wParam), fromSystem);
    if (!fromSystem) return false;
    if (message == WM_NOTIFY) result = OnNotify(control, *state, *reinterpret_cast<NMHDR*>(lParam));
    return true;
}

// Messages that the dialog code answers alone: the system's dialog procedure would close the
// window or press Cancel on its own.
bool DialogCodeOnly(unsigned message) {
    return message == WM_CLOSE || message == WM_INITDIALOG || message == WM_COMMAND ||
           message == WM_NOTIFY;
}

}  // namespace

LResult ControlProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    View view;
    Lookup(window, view);
    bool settingText = message == WM_SETTEXT;
    if (settingText) textsBeingSet.push_back(window);
    ++systemDepth;
    LRESULT result = CallSystemProc(view, win32::ToHwnd(window), message, wParam, lParam);
    --systemDepth;
    if (settingText) textsBeingSet.pop_back();
    if (view.stateProc) {
        DialogCodeRuns dialogCode;
        view.stateProc(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) Forget(window);
    return result;
}

LResult DialogProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (FromControl(message, wParam, lParam, result)) return result;
    View view;
    Lookup(window, view);
    LResult handled = 0;
    if (view.stateProc) {
        DialogCodeRuns dialogCode;
        handled = view.stateProc(window, message, wParam, lParam);
    }
    if (DialogCodeOnly(message)) return handled;
    LRESULT system = CallSystemProc(view, win32::ToHwnd(window), message, wParam, lParam);
    if (message == WM_NCDESTROY) Forget(window);
    return handled ? handled : system;
}

}  // namespace platform::dialog_view::native
