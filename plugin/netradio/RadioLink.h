#pragma once
#include <string>

namespace Generic {
// The simulator's own radio link: the line after "[radio]" in its "options.cfg"; empty if none.
std::wstring GetRadioLinkFromConfig();
}  // namespace Generic
