// Feeds arbitrary bytes to the settings file reader. What the writer makes of any tree must
// load again without error, and from then on a load and a save change nothing. (The first
// reload may still drop headers of sections that had no value to write.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    INI ini;
    ini.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, section] : ini.Sections()) {
        for (const auto& [key, value] : section.Values()) {
            (void)value.AsInt(10);
            (void)static_cast<unsigned>(value);
        }
        (void)ini.SectionExists(name);
    }

    std::string saved = ini.SaveToBytes();
    for (int generation = 0; generation < 2; ++generation) {
        INI reloaded;
        reloaded.LoadFromBytes(saved);
        if (reloaded.ReadError()) std::abort();
        std::string savedAgain = reloaded.SaveToBytes();
        if (generation == 1 && savedAgain != saved) std::abort();
        saved = savedAgain;
    }
    return 0;
}
