// Feeds arbitrary bytes to the settings file reader. What the writer makes of any tree must
// load again without error and write back to the same bytes.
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
    INI reloaded;
    reloaded.LoadFromBytes(saved);
    if (reloaded.ReadError() || reloaded.DecodeError()) std::abort();
    if (reloaded.SaveToBytes() != saved) std::abort();
    return 0;
}
