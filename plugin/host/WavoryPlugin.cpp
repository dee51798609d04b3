/*
 * Runs the plugin's life cycle and its exchange with the simulator. OnStart checks the
 * descriptor's checksum, and only a passed check sets started, which the later entry points test.
 * It then creates the mutex, settings, radio, timer, panel and options page. Each timer tick
 * drives the radio, copies its two display rows into rowBuffer and sets the next delay.
 * AccessVariable serves those rows character by character and forwards key and button values from
 * the vehicle script, while AccessSystemVariable sets active at the first game frame; ticks do
 * nothing until then.
 */
#include "host/WavoryPlugin.h"

#include <random>

#include "BuildInfo.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "config/SettingsDialog.h"
#include "host/Globals.h"
#include "host/Guard.h"
#include "host/HostValues.h"
#include "host/HostVariables.h"
#include "host/Log.h"
#include "host/MenuHook.h"
#include "host/OMSI2Misc.h"
#include "host/OptionsDialogHook.h"
#include "netradio/MD5.h"
#include "netradio/RadioLink.h"
#include "panel/ExternalPanel.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "radio/Radio.h"
#include "radio/TextHelpers.h"

namespace {
const wchar_t* const kCorruptedDescriptor = L".opl file corrupted. Plugin will not start.";
const wchar_t* const kCaption = L"Wavory for OMSI 2";
}  // namespace

WavoryPlugin::WavoryPlugin() {
    // Rows start empty so that nothing undefined is read before OnStart fills them with spaces.
    for (auto& row : rowBuffer) {
        std::fill(std::begin(row), std::end(row), L'\0');
    }
}

WavoryPlugin::~WavoryPlugin() { delete settingsDialog; }

bool WavoryPlugin::IsOplFileOK() {
    std::wstring path = OMSI2Misc::GetPluginOplFileName(GetPluginFullPath());
    md5wrapper md5;
    // With no descriptor path, nothing is hashed and the text "-1" is compared in place of a
    // digest.
    std::string digest = path.empty() ? "-1" : md5.getHashFromFile(wstring_to_utf8(path));
    return digest == BuildInfo::kDescriptorMd5;
}

std::string WavoryPlugin::DrawMutexName() {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    // The bounds are inclusive: 0 to 61 picks any of the 62 characters of kAlphabet.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string name;
    for (int i = 0; i < Generic::mutexLen; ++i) name += kAlphabet[pick(source)];
    return name;
}

void WavoryPlugin::CreateMutex() {
    Generic::mutexRandomName = DrawMutexName();
    bool alreadyExisted = false;
    mutex_ = platform::NamedMutex::Create(Generic::mutexRandomName, alreadyExisted);
    // The plugin goes on starting either way; mutex_ keeps the mutex object until the plugin
    // object is destroyed.
    if (alreadyExisted) Log() << L"Mutex creation failed.";
}

void WavoryPlugin::LogPaths() {
    Log() << L"OMSI main directory: " << OMSI2Misc::GetMainDirectoryPath();
    Log() << L"Plugin directory: " << OMSI2Misc::GetPluginDirectoryPath();
    Log() << L"Plugin version: " << GetPluginVersionW();
}

void WavoryPlugin::OnStart() {
    LoggerInit();
    if (!IsOplFileOK()) {
        Log() << kCorruptedDescriptor;
        platform::ShowMessageBox(0, kCorruptedDescriptor, kCaption,
                                 platform::MB_OK | platform::MB_ICONERROR);
        // started stays false, so finalisation and every variable access do nothing for the rest
        // of the session.
        return;
    }
    Log() << L".opl file OK";
    started = true;
    CreateMutex();
    LogPaths();
    Generic::intRadioZeroChannelLink = Generic::GetRadioLinkFromConfig();
    Log() << L"OMSI station URL: " << Generic::intRadioZeroChannelLink;
    if (Settings::IsReadOnly())
        Log() << L"Warning: settings file is marked as read-only. Settings will not be saved.";
    Log() << L"Loading settings...";
    Settings::LoadINI();
    settingsDialog = new SettingsDialog(GetWindowsInstanceHandle());
    // The radio must exist before CreatePanel, which uses Generic::radio without a null check.
    Generic::radio = new Radio();
    // A key is taken at once, not at the timer's next turn.
    Generic::radio->SetOnKeyArrived([this] {
        if (active) ScheduleTick(0);
    });

    for (auto& row : rowBuffer) {
        // Each row holds kRowLength spaces and a terminating NUL; with 20, the spaces are at
        // indexes 0 to 19 and the NUL is at 20.
        std::fill(row, row + kRowLength, L' ');
        row[kRowLength] = L'\0';
    }
    Log() << L"Starting timer";
    timerHandle = platform::SetTimer(0, timerId, timerInterval, &WavoryPlugin::OnTimerStatic);
    // Recorded so that ScheduleTick can tell when a requested delay is already in effect.
    currentTimerInterval = timerInterval;
    // Without the simulator there is no options dialog, so the settings get a window of their own;
    // with it, they go into the options page below.
    if (Generic::NoOMSI) ShowSettingsWindow();
    CreatePanel();
    if (!Generic::NoOMSI)
        OptionsDialogHook::Install(GetHandles()[OMSI2WindowHandles::kOptions], settingsDialog);
}

void WavoryPlugin::CreatePanel() {
    ExternalPanel* panel = Generic::panel;
    if (!panel) return;
    HWNDSize size = ExternalPanel::GetPanelSize();
    std::uint32_t style = platform::WS_POPUP;
    platform::WindowHandle parent = 0;
    // Inside the simulator the panel becomes a child of its main window and the menu is hooked;
    // without it, the panel is a parentless popup.
    if (!Generic::NoOMSI) {
        platform::WindowHandle menu = GetHandles()[OMSI2WindowHandles::kMenu3];
        panel->SetOMSIMenuHandle(menu);
        HookOMSIMenu3(menu);
        style |= platform::WS_CHILD;
        // GetTForm is null until PluginStart passes the owner, and in that case the panel gets no
        // parent.
        parent = GetTForm() ? GetTForm()->GetHandle() : 0;
    }
    panel->Create(L"", style, platform::WS_EX_LAYERED, 0, 0, size.w, size.h, parent);
    panel->CentreVertical();
    panel->Show(platform::SW_SHOWNOACTIVATE);
    // These texts remain until the first active tick overwrites both rows.
    panel->SetRowText(0, L"LOAD MAP TO ACTIVATE");
    panel->SetRowText(1, L"????????????????????");
    Generic::radio->SetPanelLights(panel);
}

void WavoryPlugin::ShowSettingsWindow() {
    platform::WindowHandle window = platform::FindTopLevelWindow("NazwaKlasy");
    if (!window || !settingsDialog->Create(window)) return;
    settingsDialog->SetPos(0, 270);
    settingsDialog->SetSize(700, 1000);
    settingsDialog->Show(platform::SW_SHOW);
    settingsDialog->Update();
    platform::Rect rect = platform::GetWindowRect(window);
    platform::MoveWindow(window, rect.left, rect.top, 500, 660);
}

void WavoryPlugin::OnFinalize() {
    if (!started) return;
    Log() << L"Stopping plugin";
    // The timer is killed before the radio is deleted, so no tick can reach a freed radio; a
    // timerHandle of 0 also turns any later ScheduleTick, for example from a late key, into a
    // no-op.
    platform::KillTimer(0, timerHandle);
    timerHandle = 0;
    delete Generic::process;
    Generic::process = nullptr;
    delete Generic::radio;
    Generic::radio = nullptr;
    Log() << L"Saving settings";
    Settings::SaveINI();
}

void WavoryPlugin::ScheduleTick(unsigned delayMs) {
    // An unchanged delay keeps the running timer, so repeated calls do not keep pushing the tick
    // back. For example, 100 while 100 runs changes nothing, while 0 after a key replaces the
    // timer until a tick asks for 100 again.
    if (!timerHandle || delayMs == currentTimerInterval) return;
    platform::KillTimer(0, timerHandle);
    timerHandle = platform::SetTimer(0, timerId, delayMs, &WavoryPlugin::OnTimerStatic);
    currentTimerInterval = delayMs;
}

void WavoryPlugin::OnTimerStatic(platform::WindowHandle, unsigned, std::uintptr_t, std::uint32_t) {
    Guarded("the timer tick", [] {
        // The instance is the WavoryPlugin created when the library loads, so the cast holds; the
        // static callback has no object of its own.
        if (auto* plugin = static_cast<WavoryPlugin*>(OMSI2Plugin::GetInstance()))
            plugin->OnTimer();
    });
}

void WavoryPlugin::OnTimer() {
    // Before the first game frame, or once the radio is deleted, ticks return early and do not
    // reschedule.
    if (!active || !Generic::radio) return;
    Generic::radio->TimerTick();
    // Read by the simulator every frame; asking the player once per tick is enough.
    playing = Generic::radio->IsPlaying();
    LCD* lcd = Generic::radio->GetLCD();
    // The rows are copied into rowBuffer because the simulator reads them between ticks through
    // AccessVariable.
    lcd->CopyRow(0, rowBuffer[0]);
    lcd->CopyRow(1, rowBuffer[1]);
    if (Settings::convertCharacters) {
        Generic::FilterDiacChar(rowBuffer[0]);
        Generic::FilterDiacChar(rowBuffer[1]);
    }
    if (Generic::panel) {
        Generic::panel->SetRowText(0, rowBuffer[0]);
        Generic::panel->SetRowText(1, rowBuffer[1]);
    }
    // The radio decides the next delay; ScheduleTick replaces the timer only when that delay
    // differs.
    ScheduleTick(static_cast<unsigned>(Generic::radio->NextTickDelayMs()));
}

void WavoryPlugin::AccessStringVariable(unsigned short, wchar_t*, bool*) {}

void WavoryPlugin::AccessVariable(unsigned short index, float* value, bool* written) {
    if (!started) return;
    // Each character index maps to a row and a column: with kRowLength 20, index 25 reads row 1,
    // column 5.
    if (index < HostVariable::RowCharacters) {
        *value = HostCharacterCode(rowBuffer[index / kRowLength][index % kRowLength]);
        *written = true;
        return;
    }
    switch (index) {
        case HostVariable::KeyCode:
            // The script writes the key code here; the plugin only reads it and never sets
            // written.
            if (KeyInputSource* keys = Generic::radio ? Generic::radio->GetInputSource(0) : nullptr)
                keys->SetKeyPressed(HostKeyCode(*value));
            break;
        case HostVariable::KeyEvent:
            if (KeyInputSource* keys =
                    Generic::radio ? Generic::radio->GetInputSource(0) : nullptr) {
                keys->SetKeyEventRandom(HostValueToInt(*value));
                // The number the script holds when the plugin starts is where counting begins,
                // not a press: otherwise every start would see a phantom key.
                if (!keyEventBaselineTaken) keys->SyncKeyEventRandom();
                keyEventBaselineTaken = true;
            }
            break;
        case HostVariable::CancelLock:
            *value = Generic::TELVA_cancel_lock ? 1.0f : 0.0f;
            *written = true;
            break;
        case HostVariable::ConstantOne:
            *value = 1.0f;
            *written = true;
            break;
        case HostVariable::ConstantThousand:
            *value = 1000.0f;
            *written = true;
            break;
        case HostVariable::Playing:
            *value = playing ? 1.0f : 0.0f;
            *written = true;
            break;
        case HostVariable::AbortInput:
            // A nonzero value is a request, and writing 0 back marks it as taken, so the script
            // must set it again for another one.
            if (*value == 0.0f) break;
            *value = 0.0f;
            *written = true;
            Log() << L"Abort input request from vehicle script";
            if (RazorOraeClass* mode =
                    Generic::radio ? Generic::radio->GetModeManager()->GetCurrentMode() : nullptr)
                mode->AbortInput();
            break;
        case HostVariable::StartStation:
            if (*value == 0.0f) break;
            *value = 0.0f;
            *written = true;
            Log() << L"Start radio button in vehicle pressed - starting OMSI radio station";
            if (Generic::radio) Generic::radio->StartOMSIRadioStation();
            break;
        default:
            break;
    }
}

void WavoryPlugin::AccessSystemVariable(unsigned short index, float* value, bool*) {
    if (!started) return;
    // Index 0 carries the pause state on every call, so the radio follows each change.
    if (index == 0 && Generic::radio) Generic::radio->SetGamePause(*value != 0.0f);
    // The first call with index 1 counts as the game having started; timer ticks run from then on.
    if (index == 1 && !active) {
        Log() << L"Game started, activating radio";
        active = true;
    }
    // Every frame: a press of the media key starts a tick at once.
    if (index == 1 && Generic::radio) Generic::radio->PollMediaKey();
}

void WavoryPlugin::AccessTrigger(unsigned short, bool*) {}
