#include "config/Settings.h"

#include <algorithm>
#include <cwchar>

#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "media/CD.h"
#include "platform/fs.h"
#include "platform/utf8.h"

namespace {
const std::wstring kGeneric = L"Generic";
const std::wstring kCDC = L"CDC";
const std::wstring kInternetRadio = L"InternetRadio";
const std::wstring kStationDirectories = L"StationDirectories";

// The real station directory services.
constexpr const wchar_t* kRealIcecast = L"http://dir.xiph.org/yp.xml";
constexpr const wchar_t* kRealStaticList = L"https://open.fm/api/static/stations/stations_new.json";
constexpr const wchar_t* kRealStaticListStreamHost = L"http://stream.open.fm";
constexpr const wchar_t* kRealCountryHosts =
    L"http://myonlineradio.pl,http://myonlineradio.de,http://myonlineradio.co.uk,"
    L"http://myonlineradio.fr,http://myonlineradio.hu,http://myonlineradio.ie,"
    L"http://myonlineradio.at,http://myonlineradio.ro,http://myonlineradio.sk,"
    L"http://myonlineradio.es";
constexpr const wchar_t* kRealDirectoryAPI = L"https://api.radio.de";
constexpr const wchar_t* kRealRadioBrowser = L"";

struct DirectoryKey {
    const wchar_t* key;
    std::wstring* value;
    const wchar_t* real;
};
const DirectoryKey kDirectoryKeys[] = {
    {L"Icecast", &Settings::directoryIcecast, kRealIcecast},
    {L"StaticList", &Settings::directoryStaticList, kRealStaticList},
    {L"StaticListStreamHost", &Settings::directoryStaticListStreamHost, kRealStaticListStreamHost},
    {L"CountryHosts", &Settings::directoryCountryHosts, kRealCountryHosts},
    {L"DirectoryAPI", &Settings::directoryAPI, kRealDirectoryAPI},
    {L"RadioBrowser", &Settings::directoryRadioBrowser, kRealRadioBrowser},
};

bool FileExists(const std::wstring& path) {
    return platform::GetFileAttributes(platform::WideToBytes(path)).exists;
}
}  // namespace

const std::wstring Settings::mainFile = L"/wavory_files/wavory.ini";
const std::wstring Settings::radioPlaylistFile = L"/wavory_files/radiostations.m3u";

INI Settings::cfgINI;
bool Settings::pauseOnGamePause = false;
int Settings::intro_sec = 10;
int Settings::startupModeIndex = 1;
std::wstring Settings::auxDevice;
bool Settings::convertCharacters = false;
bool Settings::panelAttach = false;
int Settings::panelAttachPos = 0;
bool Settings::auxEnable = false;
bool Settings::enablePlayPauseKey = false;
unsigned Settings::volumeRangeType = 0;
bool Settings::prevRestartsTrack = false;
bool Settings::fastLoadCD = false;
std::wstring Settings::intRadioZeroChannelExtractedLink;
std::wstring Settings::intRadioZeroChannelLinkHash;
unsigned Settings::intRadioLatestStationNo = 0;
bool Settings::autoUpdateStationName = false;
bool Settings::ignoreLowQualityNewStations = false;
bool Settings::reconnectStreams = true;
std::wstring Settings::directoryIcecast = kRealIcecast;
std::wstring Settings::directoryStaticList = kRealStaticList;
std::wstring Settings::directoryStaticListStreamHost = kRealStaticListStreamHost;
std::wstring Settings::directoryCountryHosts = kRealCountryHosts;
std::wstring Settings::directoryAPI = kRealDirectoryAPI;
std::wstring Settings::directoryRadioBrowser = kRealRadioBrowser;
std::vector<CD*> Settings::CDs;
bool Settings::keepFileOnSave = false;
std::vector<CD*> Settings::removedCDs;

std::wstring Settings::GetSettingsFileName() {
    return OMSI2Misc::GetPluginDirectoryPath() + L"/" + mainFile;
}

std::wstring Settings::GetPlaylistFileName() {
    return OMSI2Misc::GetPluginDirectoryPath() + L"/" + radioPlaylistFile;
}

std::wstring Settings::GetINICDNumber(int number) {
    wchar_t name[16];
    std::swprintf(name, sizeof name / sizeof name[0], L"CD%02d", number);
    return name;
}

bool Settings::IsReadOnly() {
    platform::FileAttributes attributes =
        platform::GetFileAttributes(platform::WideToBytes(GetSettingsFileName()));
    return attributes.exists && attributes.readOnly;
}

int Settings::GetVolumeStep() {
    switch (volumeRangeType) {
        case 1:
            return 4;
        case 2:
            return 5;
        default:
            return 3;
    }
}

void Settings::FixIntroSeconds() {
    if (intro_sec > 15) {
        intro_sec = 15;
    } else if (intro_sec < 5) {
        intro_sec = 5;
    } else {
        intro_sec = (intro_sec / 5) * 5;
    }
}

void Settings::DeleteCDs() {
    for (CD* cd : CDs) delete cd;
    CDs.clear();
    for (CD* cd : removedCDs) delete cd;
    removedCDs.clear();
}

void Settings::RemoveCD(std::size_t index) {
    if (index >= CDs.size()) return;
    removedCDs.push_back(CDs[index]);
    CDs.erase(CDs.begin() + static_cast<std::ptrdiff_t>(index));
}

void Settings::ResetToInitialValues() {
    cfgINI = INI();
    pauseOnGamePause = false;
    intro_sec = 10;
    startupModeIndex = 1;
    auxDevice.clear();
    convertCharacters = false;
    panelAttach = false;
    panelAttachPos = 0;
    auxEnable = false;
    enablePlayPauseKey = false;
    volumeRangeType = 0;
    prevRestartsTrack = false;
    fastLoadCD = false;
    intRadioZeroChannelExtractedLink.clear();
    intRadioZeroChannelLinkHash.clear();
    intRadioLatestStationNo = 0;
    autoUpdateStationName = false;
    ignoreLowQualityNewStations = false;
    reconnectStreams = true;
    for (const DirectoryKey& directory : kDirectoryKeys) *directory.value = directory.real;
    DeleteCDs();
    keepFileOnSave = false;
}

void Settings::LoadINI() {
    std::wstring path = GetSettingsFileName();
    platform::RemoveStaleTemporaries(platform::WideToBytes(path));
    bool existed = FileExists(path);
    cfgINI.Load(path);
    if (existed && cfgINI.ReadError()) {
        keepFileOnSave = true;
        Log() << L"Settings file could not be read completely; it will not be overwritten: "
              << path;
    }
    if (cfgINI.ReadError()) return;
    ApplyValues();
    ApplyCDs();
}

void Settings::ApplyValues() {
    INISection& generic = cfgINI[kGeneric];
    pauseOnGamePause = static_cast<bool>(generic[L"PauseOnGamePause"]);
    intro_sec = generic[L"IntroTime"].AsInt(10);
    // A hand-edited 0 would change tracks in the intro scan every tick: the time is kept within
    // its range, but not put on the dialog's scale of 5, 10 and 15 until the dialog stores it.
    intro_sec = std::clamp(intro_sec, intro_sec_min, intro_sec_max);
    startupModeIndex = generic[L"StartupMode"].AsInt(1);
    auxDevice = generic[L"AUXDevice"];
    convertCharacters = static_cast<bool>(generic[L"ConvertCharaters"]);
    panelAttach = static_cast<bool>(generic[L"PanelAttach"]);
    panelAttachPos = static_cast<int>(generic[L"PanelAttachPos"]);
    auxEnable = static_cast<bool>(generic[L"AUX"]);
    enablePlayPauseKey = static_cast<bool>(generic[L"EnablePlayPauseKey"]);
    volumeRangeType = static_cast<unsigned>(generic[L"VolumeRangeType"]);

    INISection& cdc = cfgINI[kCDC];
    prevRestartsTrack = static_cast<bool>(cdc[L"PrevRestartsTrack"]);
    fastLoadCD = static_cast<bool>(cdc[L"FastLoadCD"]);

    INISection& radio = cfgINI[kInternetRadio];
    intRadioZeroChannelExtractedLink = radio[L"P0ExtractedURI"];
    intRadioZeroChannelLinkHash = radio[L"P0URIHash"];
    intRadioLatestStationNo = static_cast<unsigned>(radio[L"LatestStationNum"]);
    autoUpdateStationName = radio[L"AutoUpdateStationName"].AsBool(true);
    ignoreLowQualityNewStations = static_cast<bool>(radio[L"IgnoreLowQualityNewStations"]);
    reconnectStreams = radio[L"ReconnectStreams"].AsBool(true);

    INISection& directories = cfgINI[kStationDirectories];
    for (const DirectoryKey& directory : kDirectoryKeys) {
        const std::wstring& text = directories[directory.key].Text();
        *directory.value = text.empty() ? directory.real : text;
    }
}

void Settings::ApplyCDs() {
    for (int number = 1; number <= CDsMax; ++number) {
        std::wstring name = GetINICDNumber(number);
        if (!cfgINI.SectionExists(name)) break;
        INISection& section = cfgINI[name];
        CD* cd = new CD();
        cd->useType = static_cast<int>(section[L"UseType"]);
        cd->directory = section[L"Directory"];
        cd->includeSubDirectories = static_cast<bool>(section[L"IncludeSubDirectories"]);
        cd->playlistFile = section[L"PlaylistFile"];
        cd->cddaDriveLetter = static_cast<wchar_t>(static_cast<int>(section[L"CDDADriveLetter"]));
        CDs.push_back(cd);
    }
}

void Settings::StoreValues() {
    INISection& generic = cfgINI[kGeneric];
    generic[L"PauseOnGamePause"] = pauseOnGamePause;
    generic[L"IntroTime"] = intro_sec;
    generic[L"StartupMode"] = startupModeIndex;
    generic[L"AUXDevice"] = auxDevice;
    generic[L"ConvertCharaters"] = convertCharacters;
    generic[L"PanelAttach"] = panelAttach;
    generic[L"PanelAttachPos"] = panelAttachPos;
    if (auxEnable) {
        generic[L"AUX"] = true;
    } else {
        generic.RemoveParam(L"AUX");
    }
    generic[L"EnablePlayPauseKey"] = enablePlayPauseKey;
    generic[L"VolumeRangeType"] = volumeRangeType;

    INISection& cdc = cfgINI[kCDC];
    cdc[L"PrevRestartsTrack"] = prevRestartsTrack;
    cdc[L"FastLoadCD"] = fastLoadCD;

    INISection& radio = cfgINI[kInternetRadio];
    radio[L"P0ExtractedURI"] = intRadioZeroChannelExtractedLink;
    radio[L"P0URIHash"] = intRadioZeroChannelLinkHash;
    radio[L"LatestStationNum"] = intRadioLatestStationNo;
    radio[L"AutoUpdateStationName"] = autoUpdateStationName;
    radio[L"IgnoreLowQualityNewStations"] = ignoreLowQualityNewStations;
    radio[L"ReconnectStreams"] = reconnectStreams;

    INISection& directories = cfgINI[kStationDirectories];
    // Only addresses that differ from the real services are kept, so that a file follows
    // the program when a service moves.
    for (const DirectoryKey& directory : kDirectoryKeys) {
        if (*directory.value == directory.real || directory.value->empty()) {
            directories.RemoveParam(directory.key);
        } else {
            directories[directory.key] = *directory.value;
        }
    }
    if (directories.Values().empty()) cfgINI.RemoveSection(kStationDirectories);
}

void Settings::StoreCDs() {
    for (int number = 1; number <= CDsMax; ++number) {
        std::wstring name = GetINICDNumber(number);
        if (cfgINI.SectionExists(name)) cfgINI.RemoveSection(name);
    }
    for (std::size_t k = 0; k < CDs.size() && k < static_cast<std::size_t>(CDsMax); ++k) {
        const CD* cd = CDs[k];
        INISection& section = cfgINI[GetINICDNumber(static_cast<int>(k) + 1)];
        section[L"UseType"] = cd->useType;
        section[L"Directory"] = cd->directory;
        section[L"IncludeSubDirectories"] = cd->includeSubDirectories;
        section[L"PlaylistFile"] = cd->playlistFile;
        section[L"CDDADriveLetter"] = static_cast<int>(cd->cddaDriveLetter);
    }
}

void Settings::SaveINI() {
    if (IsReadOnly()) return;
    std::wstring path = GetSettingsFileName();
    if (keepFileOnSave) {
        Log() << L"Settings not saved: the settings file could not be read at start and is "
                 L"left unchanged";
        return;
    }
    StoreValues();
    StoreCDs();
    if (!cfgINI.Save(path)) Log() << L"Settings could not be written: " << path;
}
