// The separator between the parts of a file-system path.
#pragma once

namespace platform {
constexpr char kPathSeparator = '\\';
}
