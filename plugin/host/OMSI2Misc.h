// Where the simulator and the plugin live.
#pragma once
#include <string>

namespace OMSI2Misc {

// The process's current directory: the simulator's main directory.
std::wstring GetMainDirectoryPath();
// The main directory followed by the separator and "plugins".
std::wstring GetPluginDirectoryPath();
// Full path of the descriptor (".opl") in the plugin directory whose "[dll]" entry names the
// library at `libraryPath`; empty if none.
std::wstring GetPluginOplFileName(const std::wstring& libraryPath);

}  // namespace OMSI2Misc
