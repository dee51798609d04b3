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
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void PlayerLog::Close() {
    if (open_) std::fflush(stderr);
    open_ = false;
}

}  // namespace player
