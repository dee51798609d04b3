// The names of the temporary files that WriteFileAtomically writes beside a file.
#pragma once
#include <optional>
#include <string>

namespace platform {

// "<file>.tmp<process id>-<counter>"
std::string TemporaryName(const std::string& path, unsigned long processId, unsigned counter);
// The process id in `name` when it is one of the temporary names of the file named `fileName`.
std::optional<unsigned long> TemporaryOwner(const std::string& name, const std::string& fileName);
// The last part of a path.
std::string FileNameOf(const std::string& path);

}  // namespace platform
