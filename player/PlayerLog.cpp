#include "PlayerLog.h"

#include <cstdio>

namespace player {

void PlayerLog::Open() {
    // freopen closes stderr even when it fails, so first make sure the file can be written.
    std::FILE* probe = std::fopen(kFileName, "w");
    if (!probe) return;
    std::fclose(probe);
    open_ = std::freopen(kFileName, "w", stderr) != nullptr;
}

void PlayerLog::Write(const std::string& line) {
    if (!open_) return;
    // One write per line, so that libVLC's own messages cannot cut into it.
    std::string withEnd = line + '\n';
    std::fwrite(withEnd.data(), 1, withEnd.size(), stderr);
    std::fflush(stderr);
}

void PlayerLog::Close() {
    if (open_) std::fflush(stderr);
    open_ = false;
}

}  // namespace player
