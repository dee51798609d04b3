// The plugin DLL as the simulator sees it: exactly the seven entry points, exported under
// their plain names, read from the DLL's own export table.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Libraries every Windows installation has.
const std::set<std::string> kSystemLibraries = {
    "kernel32.dll", "user32.dll",  "gdi32.dll",   "msvcrt.dll",   "advapi32.dll",
    "winmm.dll",    "winhttp.dll", "ws2_32.dll",  "opengl32.dll", "comdlg32.dll",
    "shell32.dll",  "ole32.dll",   "comctl32.dll"};

// Walks the PE headers of the mapped image: e_lfanew in the DOS header leads to the NT headers,
// and the export data directory there leads to the export directory. The 32-bit header layout
// matches the I386 machine that the other test checks.
std::vector<std::string> ExportedNames(HMODULE image) {
    auto base = reinterpret_cast<const unsigned char*>(image);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> names;
    // An image without an export directory gives an empty list.
    if (entry.VirtualAddress == 0) return names;
    auto directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    auto nameTable = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + nameTable[i]));
    return names;
}

}  // namespace

TEST(PluginExports, ExactlyTheSevenEntryPointsUnderPlainNames) {
    // DONT_RESOLVE_DLL_REFERENCES maps the DLL without loading its imports or running its entry
    // point, so its own dependencies need not be present.
    HMODULE image = LoadLibraryExA(WAVORY_DLL, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr) << "cannot map " << WAVORY_DLL;
    std::vector<std::string> names = ExportedNames(image);
    // Sorted so that the comparison with the alphabetical list below does not depend on the
    // table's order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {
        "AccessStringVariable", "AccessSystemVariable", "AccessTrigger", "AccessVariable",
        "DisableOMSISupport",   "PluginFinalize",       "PluginStart"};
    EXPECT_EQ(names, expected);
    // GetProcAddress confirms that each listed name also resolves to an address.
    for (const std::string& name : expected)
        EXPECT_NE(GetProcAddress(image, name.c_str()), nullptr) << name;
    FreeLibrary(image);
}

TEST(PluginExports, NeedsNoRuntimeLibrariesBesideTheSystems) {
    HMODULE image = LoadLibraryExA(WAVORY_DLL, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    auto base = reinterpret_cast<const unsigned char*>(image);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress);
    // The import descriptor array ends with an all-zero entry, which stops the loop at Name == 0.
    for (; import->Name != 0; ++import) {
        std::string name = reinterpret_cast<const char*>(base + import->Name);
        // Lowercased because import names may be recorded in any case, and the set holds lowercase
        // names.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(kSystemLibraries.count(name)) << name;
    }
    FreeLibrary(image);
}
