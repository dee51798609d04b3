// The shared player client of the plugin.
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "radio/TextHelpers.h"

namespace Generic {

bool CreateOrRecreateBackend() {
    Log() << L"Creating backend...";
    delete process;
    process = nullptr;
    process = new libVLCProcess(true);
    process->SetRedirectError(false);
    if (!process->Spawn(OMSI2Misc::GetPluginDirectoryPath() + libVLCProcess::GetDefaultFileName()))
        return false;
    process->FollowMutex(mutexRandomName);
    process->SetVolumeStep(Settings::GetVolumeStep());
    std::string text;
    libVLCVersion = towstring(process->GetLibVLCVersion(text));
    backendVersion = towstring(process->GetVersion(text));
    // A program that starts but cannot answer (not a player, libVLC failing to start) would
    // otherwise be restarted at every tick.
    return process->ReadAvailable();
}

void SetupVolumeStep() {
    if (process) process->SetVolumeStep(Settings::GetVolumeStep());
}

}  // namespace Generic
