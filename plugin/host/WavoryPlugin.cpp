#include "host/WavoryPlugin.h"

#include <cstdlib>
#include <ctime>

#include "BuildInfo.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "netradio/MD5.h"
#include "netradio/RadioLink.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "radio/TextHelpers.h"

namespace {
const wchar_t* const kCorruptedDescriptor = L".opl file corrupted. Plugin will not start.";
const wchar_t* const kCaption = L"Wavory for OMSI 2";
}  // namespace

WavoryPlugin::WavoryPlugin() {
    for (auto& row : rowBuffer) {
        std::fill(std::begin(row), std::end(row), L'\0');
    }
}

WavoryPlugin::~WavoryPlugin() = default;

bool WavoryPlugin::IsOplFileOK() {
    std::wstring path = OMSI2Misc::GetPluginOplFileName(GetPluginFullPath());
    md5wrapper md5;
    std::string digest = path.empty() ? "-1" : md5.getHashFromFile(wstring_to_utf8(path));
    return digest == BuildInfo::kDescriptorMd5;
}

void WavoryPlugin::CreateMutex() {
    Generic::mutexRandomName = Generic::GenerateText(Generic::mutexLen);
    bool alreadyExisted = false;
    mutex_ = platform::NamedMutex::Create(Generic::mutexRandomName, alreadyExisted);
    if (alreadyExisted) Log() << L"Mutex creation failed.";
}

void WavoryPlugin::LogPaths() {
    Log() << L"OMSI main directory: " << OMSI2Misc::GetMainDirectoryPath();
    Log() << L"Plugin directory: " << OMSI2Misc::GetPluginDirectoryPath();
    Log() << L"Plugin version: " << GetPluginVersionW();
}

void WavoryPlugin::OnStart() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    LoggerInit();
    if (!IsOplFileOK()) {
        Log() << kCorruptedDescriptor;
        platform::ShowMessageBox(0, kCorruptedDescriptor, kCaption, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    Log() << L".opl file OK";
    started = true;
    CreateMutex();
    LogPaths();
    Generic::intRadioZeroChannelLink = Generic::GetRadioLinkFromConfig();
    Log() << L"OMSI station URL: " << Generic::intRadioZeroChannelLink;

    for (auto& row : rowBuffer) {
        std::fill(row, row + kRowLength, L' ');
        row[kRowLength] = L'\0';
    }
    Log() << L"Starting timer";
    timerHandle = platform::SetTimer(0, timerId, timerInterval, &WavoryPlugin::OnTimerStatic);
}

void WavoryPlugin::OnFinalize() {
    if (!started) return;
    Log() << L"Stopping plugin";
    platform::KillTimer(0, timerHandle);
    timerHandle = 0;
}

void WavoryPlugin::OnTimerStatic(platform::WindowHandle, unsigned, std::uintptr_t, std::uint32_t) {
    if (auto* plugin = static_cast<WavoryPlugin*>(OMSI2Plugin::GetInstance())) plugin->OnTimer();
}

void WavoryPlugin::OnTimer() {
    if (!active) return;
}

float WavoryPlugin::ReadRowCharacter(int row, int column) const {
    wchar_t c = rowBuffer[row][column];
    return static_cast<float>(c == L'@' ? L'?' : c);
}

void WavoryPlugin::AccessStringVariable(unsigned short, wchar_t*, bool*) {}

void WavoryPlugin::AccessVariable(unsigned short index, float* value, bool* written) {
    if (!started) return;
    if (index < 40) {
        *value = ReadRowCharacter(index / kRowLength, index % kRowLength);
        *written = true;
        return;
    }
    switch (index) {
        case 42:
            *value = Generic::TELVA_cancel_lock ? 1.0f : 0.0f;
            *written = true;
            break;
        case 43:
            *value = 1.0f;
            *written = true;
            break;
        case 44:
            *value = 1000.0f;
            *written = true;
            break;
        case 45:
            *value = 0.0f;
            *written = true;
            break;
        case 46:
            if (*value == 0.0f) break;
            *value = 0.0f;
            *written = true;
            Log() << L"Abort input request from vehicle script";
            break;
        case 47:
            if (*value == 0.0f) break;
            *value = 0.0f;
            *written = true;
            Log() << L"Start radio button in vehicle pressed - starting OMSI radio station";
            break;
        default:
            break;
    }
}

void WavoryPlugin::AccessSystemVariable(unsigned short index, float* value, bool*) {
    if (!started) return;
    if (index == 1 && !active) {
        Log() << L"Game started, activating radio";
        active = true;
    }
}

void WavoryPlugin::AccessTrigger(unsigned short, bool*) {}
