// The CD changer's keys, its menu, the numeric entry of track, time and disc, and its screen.
#include "host/Globals.h"
#include "media/CDC.h"
#include "media/CDCDisplay.h"

// Returns whether the changer keeps the key. Every key is kept while a disc loads. Only Num2, Num8
// and F3_SRC return false, so they pass on, after closing the menu if it is open.
bool CDC::OnKey(KeyCode key) {
    if (IsLoading()) return true;
    switch (key) {
        case Key::Num1:
            return OnMenuKey();
        case Key::Num2:
        case Key::Num8:
        case Key::F3_SRC:
            if (options.IsShown()) HideMenu();
            return false;
        case Key::Num3:
            showRemaining = !showRemaining;
            return true;
        case Key::Num4:
            SwitchPrevTrack();
            return true;
        case Key::Num5:
            // Pausing also ends any winding seek.
            Set(Pause | EndSeek);
            return true;
        case Key::Num6:
            // Disc changes are allowed, so stepping past the last track goes on to the next disc.
            SwitchTrack(trackNumber + 1, true);
            return true;
        case Key::Num7:
            OnSeekKey(true);
            return true;
        case Key::Num9:
            OnSeekKey(false);
            return true;
        case Key::Cancel:
            if (options.IsShown()) HideMenu();
            return true;
        case Key::Enter:
            OnEnterKey();
            return true;
        default:
            return true;
    }
}

bool CDC::OnMenuKey() {
    if (playlist.Empty()) return true;
    Generic::TELVA_cancel_lock = true;
    options.ShowNext();
    return true;
}

// Any seek key turns intro mode off. A first press starts winding in that direction; a press while
// winding stops it and resumes play.
void CDC::OnSeekKey(bool backward) {
    options.StopIntro();
    seek.SetBackward(backward);
    if (!seek.IsWinding())
        Set(StartSeeking);
    else
        Set(EndSeek | Play);
}

void CDC::OnEnterKey() {
    if (!options.IsShown()) {
        // Outside the menu, Enter starts a number entry. It starts a disc entry when no tracks are
        // loaded, otherwise a track entry. It is ignored while an entry runs or while winding.
        if (!input.IsEnabled() && !seek.IsWinding())
            StartInput(playlist.Empty() ? CDCEntry::Disc : CDCEntry::Track);
        return;
    }
    // Choose returns false only for "CLEAR ALL", which closes the menu.
    if (!options.Choose()) HideMenu();
}

// The cancel lock tells the vehicle script that the radio takes Cancel; once the menu is gone
// (and no entry runs) Cancel is no longer the radio's.
void CDC::HideMenu() {
    options.Hide();
    if (!entry.IsActive()) Generic::TELVA_cancel_lock = false;
}

// The kind sets the input's length: 3 digits for a track, 5 for a time, 2 for a disc.
void CDC::StartInput(CDCEntry::Kind kind) {
    Generic::TELVA_cancel_lock = true;
    const int digits = entry.Begin(kind);
    input.Clear();
    input.SetMaxLen(digits);
    input.Enable(true);
}

void CDC::OnInputNext() {
    if (!playlist.Empty()) {
        // With no tracks loaded the kind is not advanced, so only a disc can be typed. The typed
        // digits are cleared either way.
        input.SetMaxLen(entry.Advance());
    }
    input.Clear();
}

void CDC::OnInputDone(InputResult& result) {
    if (entry.GetKind() == CDCEntry::Track) {
        SwitchTrack(result.GetInt(0, -1, false), false);
    } else if (entry.GetKind() == CDCEntry::Time) {
        int minutes = result.GetInt(0, 3, true);
        int seconds = result.GetInt(3, 2, true);
        // Minutes and seconds become milliseconds: 2 minutes 5 seconds gives 125000.
        seek.SetJumpTarget((minutes * 60 + seconds) * 1000);
        Set(Seek);
    } else if (entry.GetKind() == CDCEntry::Disc) {
        SwitchCD(result.GetInt(0, -1, false));
    }
    entry.End();
    Generic::TELVA_cancel_lock = false;
}

void CDC::OnInputAbort() {
    entry.End();
    Generic::TELVA_cancel_lock = false;
}

void CDC::DoLCDOutput(LCD& lcd) {
    lcd.ClearAllRows();
    // Row 0 shows the menu item and its setting while the menu is open, otherwise the scrolled
    // track info.
    lcd.AccessRow(0) << (options.IsShown() ? options.Text() : trackInfo.GetScrolledText());

    CDCStatus status;
    status.discNumber = discNumber;
    bool entering = input.IsEnabled();
    // The entry kind counts only while input is enabled, so a kind left set after input closes
    // shows no typed digits.
    status.discEntry = entering && entry.GetKind() == CDCEntry::Disc;
    status.trackEntry = entering && entry.GetKind() == CDCEntry::Track;
    status.timeEntry = entering && entry.GetKind() == CDCEntry::Time;
    status.typed = input.GetDigits();
    status.emptyDisc = emptyDisc;
    status.loadFailed = loadFailed;
    status.trayOpen = trayOpen;
    status.loading = IsLoading();
    status.loadCount = loader->GetLoadCount();
    status.trackNumber = trackNumber;
    status.trackCount = static_cast<int>(playlist.Count());
    status.pauseBlink = pauseBlink;
    status.seeking = seek.IsWinding();
    status.errorShown = errorShown;
    status.showRemaining = showRemaining;
    status.shownMinutes = shownMinutes;
    status.shownSeconds = shownSeconds;
    lcd.AccessRow(1) << CDCDisplay::StatusRow(status);
}
