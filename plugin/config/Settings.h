// Every user setting of the plugin, loaded from "wavory.ini" at start and saved at the end. The
// INI tree stays loaded so that sections and keys the plugin does not know survive a save.
#pragma once
#include <string>
#include <vector>

#include "config/Ini.h"

class CD;

class Settings {
public:
    static const std::wstring mainFile;
    static const std::wstring radioPlaylistFile;

    static INI cfgINI;

    static constexpr int CDsMax = 99;
    static constexpr int intro_sec_min = 5;
    static constexpr int intro_sec_max = 15;

    // "Generic"
    static bool pauseOnGamePause;
    static int intro_sec;
    static int startupModeIndex;
    static std::wstring auxDevice;
    static bool convertCharacters;
    static bool panelAttach;
    static int panelAttachPos;
    static bool auxEnable;
    static bool enablePlayPauseKey;
    static unsigned volumeRangeType;
    // "CDC"
    static bool prevRestartsTrack;
    static bool fastLoadCD;
    // "InternetRadio"
    static std::wstring intRadioZeroChannelExtractedLink;
    static std::wstring intRadioZeroChannelLinkHash;
    static unsigned intRadioLatestStationNo;
    static bool autoUpdateStationName;
    static bool ignoreLowQualityNewStations;
    // A stream that drops while its station stays chosen is loaded again, with back-off.
    static bool reconnectStreams;
    // "StationDirectories": where the station directory services are (an address, or a scheme
    // and host with an optional port); the real services unless the file names others.
    static std::wstring directoryIcecast;
    static std::wstring directoryStaticList;
    static std::wstring directoryStaticListStreamHost;
    static std::wstring directoryCountryHosts;  // ten, comma-separated
    static std::wstring directoryAPI;
    static std::wstring directoryRadioBrowser;  // empty: its servers are looked up
    // Sections "CD01" … "CD99"; the discs are owned here.
    static std::vector<CD*> CDs;

    static void LoadINI();
    static void SaveINI();
    static void FixIntroSeconds();
    static int GetVolumeStep();
    static bool IsReadOnly();
    static std::wstring GetSettingsFileName();
    static std::wstring GetPlaylistFileName();
    static std::wstring GetINICDNumber(int number);

    // Back to the values before any file was read: no discs, an empty tree. For a fresh start
    // (and tests).
    static void ResetToInitialValues();
    static void DeleteCDs();
    // Takes disc `index` out of the list. The disc object lives on until DeleteCDs, since the
    // CD changer may still hold the disc it plays.
    static void RemoveCD(std::size_t index);

private:
    // The initial values of the settings the file holds, leaving discs and the tree alone.
    static void SetInitialValues();
    static const bool initialValuesSet;
    static void ApplyValues();
    static void ApplyCDs();
    static void StoreValues();
    static void StoreCDs();

    // The last load found a file it could not read to its end; saving would overwrite the
    // user's settings with the values in memory, so that file is left as it is.
    static bool keepFileOnSave;
    static std::vector<CD*> removedCDs;
};
