/*
 * Holds the plugin's settings as static members and moves them to and from an INI tree. Two tables
 * drive the work: kSettingKeys gives each plain setting's section, key, member and defaults, and
 * std::visit picks the visitor overload for the member's type to set, read or write it.
 * kDirectoryKeys does the same for the station-directory addresses. LoadINI reads the file and
 * applies values and CD sections only when it parsed completely. SaveINI stores everything back
 * into the same tree and writes it, so sections and keys that no table names survive a save.
 */
#include "config/Settings.h"

#include <algorithm>
#include <cwchar>
#include <variant>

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

// One station-directory address: its key in the StationDirectories section, the member it fills
// and the built-in address used when the file gives none.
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

// The plain settings: where each is kept, its value before any file is read and what a key
// that is missing from the file reads as. Read and written in this order.
struct SettingKey {
    const std::wstring& section;
    const wchar_t* key;
    std::variant<bool*, int*, unsigned*, std::wstring*> value;
    int initial = 0;                 // numbers and truth values; texts start empty
    int missing = 0;                 // numbers and truth values; a missing text reads as empty
    bool storedOnlyWhenSet = false;  // a false value is left out of the file
};
const SettingKey kSettingKeys[] = {
    {kGeneric, L"PauseOnGamePause", &Settings::pauseOnGamePause},
    {kGeneric, L"IntroTime", &Settings::intro_sec, 10, 10},
    {kGeneric, L"StartupMode", &Settings::startupModeIndex, 1, 1},
    {kGeneric, L"AUXDevice", &Settings::auxDevice},
    {kGeneric, L"ConvertCharaters", &Settings::convertCharacters},
    {kGeneric, L"PanelAttach", &Settings::panelAttach},
    {kGeneric, L"PanelAttachPos", &Settings::panelAttachPos},
    {kGeneric, L"AUX", &Settings::auxEnable, 0, 0, true},
    {kGeneric, L"EnablePlayPauseKey", &Settings::enablePlayPauseKey},
    {kGeneric, L"VolumeRangeType", &Settings::volumeRangeType},
    {kCDC, L"PrevRestartsTrack", &Settings::prevRestartsTrack},
    {kCDC, L"FastLoadCD", &Settings::fastLoadCD},
    {kInternetRadio, L"P0ExtractedURI", &Settings::intRadioZeroChannelExtractedLink},
    {kInternetRadio, L"P0URIHash", &Settings::intRadioZeroChannelLinkHash},
    {kInternetRadio, L"LatestStationNum", &Settings::intRadioLatestStationNo},
    {kInternetRadio, L"AutoUpdateStationName", &Settings::autoUpdateStationName, 0, 1},
    {kInternetRadio, L"IgnoreLowQualityNewStations", &Settings::ignoreLowQualityNewStations},
    {kInternetRadio, L"ReconnectStreams", &Settings::reconnectStreams, 1, 1},
};

struct InitialValue {
    const SettingKey& setting;
    void operator()(bool* value) const { *value = setting.initial != 0; }
    void operator()(int* value) const { *value = setting.initial; }
    void operator()(unsigned* value) const { *value = static_cast<unsigned>(setting.initial); }
    void operator()(std::wstring* value) const { value->clear(); }
};

// The key is fetched through operator[], which adds an empty entry when it is absent; empty text
// has no digits, so numbers and truth values take `missing`. AutoUpdateStationName therefore
// starts false before any file is read but reads true from a file that lacks the key. Unsigned
// members ignore `missing` and read 0.
struct ReadValue {
    const SettingKey& setting;
    const INIValue& stored;
    void operator()(bool* value) const { *value = stored.AsBool(setting.missing != 0); }
    void operator()(int* value) const { *value = stored.AsInt(setting.missing); }
    void operator()(unsigned* value) const { *value = static_cast<unsigned>(stored); }
    void operator()(std::wstring* value) const { *value = stored.Text(); }
};

struct WriteValue {
    const SettingKey& setting;
    INISection& section;
    void operator()(bool* value) const {
        // Only AUX sets storedOnlyWhenSet, so a false AUX removes the key instead of writing 0;
        // every other setting is always written.
        if (setting.storedOnlyWhenSet && !*value)
            section.RemoveParam(setting.key);
        else
            section[setting.key] = *value;
    }
    template <typename Value>
    void operator()(Value* value) const {
        // int, unsigned and text members go through the matching INIValue assignment, which stores
        // decimal digits or the text itself.
        section[setting.key] = *value;
    }
};

bool FileExists(const std::wstring& path) {
    return platform::GetFileAttributes(platform::WideToBytes(path)).exists;
}
}  // namespace

const std::wstring Settings::mainFile = L"/wavory_files/wavory.ini";
const std::wstring Settings::radioPlaylistFile = L"/wavory_files/radiostations.m3u";

// The values the tables name get their initial values from the tables, once all are made.
INI Settings::cfgINI;
bool Settings::pauseOnGamePause;
int Settings::intro_sec;
int Settings::startupModeIndex;
std::wstring Settings::auxDevice;
bool Settings::convertCharacters;
bool Settings::panelAttach;
int Settings::panelAttachPos;
bool Settings::auxEnable;
bool Settings::enablePlayPauseKey;
unsigned Settings::volumeRangeType;
bool Settings::prevRestartsTrack;
bool Settings::fastLoadCD;
std::wstring Settings::intRadioZeroChannelExtractedLink;
std::wstring Settings::intRadioZeroChannelLinkHash;
unsigned Settings::intRadioLatestStationNo;
bool Settings::autoUpdateStationName;
bool Settings::ignoreLowQualityNewStations;
bool Settings::reconnectStreams;
std::wstring Settings::directoryIcecast;
std::wstring Settings::directoryStaticList;
std::wstring Settings::directoryStaticListStreamHost;
std::wstring Settings::directoryCountryHosts;
std::wstring Settings::directoryAPI;
std::wstring Settings::directoryRadioBrowser;
std::vector<CD*> Settings::CDs;
bool Settings::keepFileOnSave = false;
std::vector<CD*> Settings::removedCDs;

void Settings::SetInitialValues() {
    for (const SettingKey& setting : kSettingKeys) std::visit(InitialValue{setting}, setting.value);
    for (const DirectoryKey& directory : kDirectoryKeys) *directory.value = directory.real;
}

// Dynamic initialization within one file follows the order of definition, so every member the
// tables point at is already constructed when SetInitialValues runs here.
const bool Settings::initialValuesSet = (SetInitialValues(), true);

std::wstring Settings::GetSettingsFileName() {
    return OMSI2Misc::GetPluginDirectoryPath() + L"/" + mainFile;
}

std::wstring Settings::GetPlaylistFileName() {
    return OMSI2Misc::GetPluginDirectoryPath() + L"/" + radioPlaylistFile;
}

std::wstring Settings::GetINICDNumber(int number) {
    wchar_t name[16];
    // Zero-padded to two digits: 1 gives "CD01" and 12 gives "CD12".
    std::swprintf(name, sizeof name / sizeof name[0], L"CD%02d", number);
    return name;
}

bool Settings::IsReadOnly() {
    platform::FileAttributes attributes =
        platform::GetFileAttributes(platform::WideToBytes(GetSettingsFileName()));
    // A missing file counts as writable, so SaveINI can create it.
    return attributes.exists && attributes.readOnly;
}

int Settings::GetVolumeStep() {
    // volumeRangeType 1 gives 4, 2 gives 5, and 0 or any other value gives 3.
    switch (volumeRangeType) {
        case 1:
            return 4;
        case 2:
            return 5;
        default:
            return 3;
    }
}

// Puts intro_sec on the dialog's scale by rounding down within 5 to 15: 3 gives 5, 12 gives 10 and
// 20 gives 15.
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
    // The CD moves to removedCDs instead of being deleted, so pointers to it stay valid until
    // DeleteCDs; an index past the end does nothing.
    removedCDs.push_back(CDs[index]);
    CDs.erase(CDs.begin() + static_cast<std::ptrdiff_t>(index));
}

void Settings::ResetToInitialValues() {
    // A fresh INI also drops the read-error flag, and keepFileOnSave is cleared so that the next
    // SaveINI may write again.
    cfgINI = INI();
    SetInitialValues();
    DeleteCDs();
    keepFileOnSave = false;
}

void Settings::LoadINI() {
    std::wstring path = GetSettingsFileName();
    // Stale temporaries beside the settings file are removed before it is read.
    platform::RemoveStaleTemporaries(platform::WideToBytes(path));
    // Existence is checked before Load because Load also sets the read error for a missing file;
    // only an existing file that fails to parse is kept from being overwritten.
    bool existed = FileExists(path);
    cfgINI.Load(path);
    if (existed && cfgINI.ReadError()) {
        keepFileOnSave = true;
        Log() << L"Settings file could not be read completely; it will not be overwritten: "
              << path;
    }
    // After any read error, a missing file included, nothing is applied: members keep their
    // current values and no CDs are added.
    if (cfgINI.ReadError()) return;
    ApplyValues();
    ApplyCDs();
}

void Settings::ApplyValues() {
    for (const SettingKey& setting : kSettingKeys)
        std::visit(ReadValue{setting, cfgINI[setting.section][setting.key]}, setting.value);
    // A hand-edited 0 would change tracks in the intro scan every tick: the time is kept within
    // its range, but not put on the dialog's scale of 5, 10 and 15 until the dialog stores it.
    intro_sec = std::clamp(intro_sec, intro_sec_min, intro_sec_max);

    INISection& directories = cfgINI[kStationDirectories];
    for (const DirectoryKey& directory : kDirectoryKeys) {
        const std::wstring& text = directories[directory.key].Text();
        *directory.value = text.empty() ? directory.real : text;
    }
}

void Settings::ApplyCDs() {
    // Sections are read from CD01 upward and the first missing number ends the scan, so with CD01,
    // CD02 and CD04 only two CDs load; CDs is appended to, not cleared.
    for (int number = 1; number <= CDsMax; ++number) {
        std::wstring name = GetINICDNumber(number);
        if (!cfgINI.SectionExists(name)) break;
        INISection& section = cfgINI[name];
        CD* cd = new CD();
        cd->useType = static_cast<int>(section[L"UseType"]);
        cd->directory = section[L"Directory"];
        cd->includeSubDirectories = static_cast<bool>(section[L"IncludeSubDirectories"]);
        cd->playlistFile = section[L"PlaylistFile"];
        // The drive letter is kept as its character code and read back through int.
        cd->cddaDriveLetter = static_cast<wchar_t>(static_cast<int>(section[L"CDDADriveLetter"]));
        CDs.push_back(cd);
    }
}

void Settings::StoreValues() {
    for (const SettingKey& setting : kSettingKeys)
        std::visit(WriteValue{setting, cfgINI[setting.section]}, setting.value);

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
    // The operator[] above creates the section when it is absent; removing it here when no address
    // differs keeps an empty header out of the file.
    if (directories.Values().empty()) cfgINI.RemoveSection(kStationDirectories);
}

void Settings::StoreCDs() {
    // Every CD section up to CDsMax is removed first, so a deleted CD leaves nothing behind: with
    // three CDs saved and one removed, the next save writes CD01 and CD02, and CD03 is gone.
    for (int number = 1; number <= CDsMax; ++number) {
        std::wstring name = GetINICDNumber(number);
        if (cfgINI.SectionExists(name)) cfgINI.RemoveSection(name);
    }
    // CDs beyond CDsMax are not written.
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
    // A read-only file is skipped without a log entry, while a file kept by keepFileOnSave is
    // logged.
    if (IsReadOnly()) return;
    std::wstring path = GetSettingsFileName();
    if (keepFileOnSave) {
        Log() << L"Settings not saved: the settings file could not be read at start and is "
                 L"left unchanged";
        return;
    }
    // Store order does not affect the file, since sections are written sorted by name.
    StoreValues();
    StoreCDs();
    if (!cfgINI.Save(path)) Log() << L"Settings could not be written: " << path;
}
