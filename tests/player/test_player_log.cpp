// The player's log driven directly with megabytes of lines: whatever comes, the file stays
// within its cap, repeats are counted instead of written, and the player's own lines (the
// reason it ends) still get in after library noise has filled the file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "PlayerHarness.h"
#include "PlayerLog.h"

namespace playertest {
namespace {

std::vector<std::string> LogLines(const TempDirectory& dir) {
    std::ifstream file(dir.File(player::PlayerLog::kFileName), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::uintmax_t LogSize(const TempDirectory& dir) {
    std::ifstream file(dir.File(player::PlayerLog::kFileName), std::ios::binary | std::ios::ate);
    return static_cast<std::uintmax_t>(file.tellg());
}

long long ReportedRepeats(const std::vector<std::string>& lines) {
    static const std::regex report(R"(\((\d+) lines like recent ones left out\))");
    long long total = 0;
    std::smatch match;
    for (const std::string& line : lines) {
        if (std::regex_match(line, match, report)) total += std::stoll(match[1]);
    }
    return total;
}

TEST(PlayerLog, RepeatedLineIsWrittenOnceAndItsRepeatsCounted) {
    TempDirectory dir;
    const std::string line =
        "[pulse] error: PulseAudio server connection failure: Connection refused";
    constexpr long long kCopies = 200000;  // about 15 MB written out
    {
        player::PlayerLog log;
        log.Open();
        for (long long i = 0; i < kCopies; ++i) log.WriteFolded(line);
        log.Write("libVLC could not be started");
        for (long long i = 0; i < kCopies; ++i) log.WriteFolded(line);
    }
    std::vector<std::string> lines = LogLines(dir);
    EXPECT_LT(LogSize(dir), 4096u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    EXPECT_EQ(ReportedRepeats(lines), 2 * kCopies - 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "libVLC could not be started"), lines.end());
}

TEST(PlayerLog, AReadOnlyLogIsLeftAsItIs) {
    TempDirectory dir;
    const std::string path = dir.File(player::PlayerLog::kFileName);
    std::ofstream(path) << "kept";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    {
        player::PlayerLog log;
        log.Open();
        log.Write("dropped");
    }
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "kept");
}

// Lines that all differ (libVLC's timings, addresses) cannot be folded: the cap holds them.
// Library lines give way first: the player's own last word still fits.
TEST(PlayerLog, DistinctLinesStopAtTheCapAndOwnLinesStillFit) {
    TempDirectory dir;
    const std::string stuck = "libVLC has not returned from \"stop\" for 10 s; the player ends";
    {
        player::PlayerLog log;
        log.Open();
        for (int i = 0; i < 60000; ++i)  // about 4 MB
            log.WriteFolded("[pulse] warning: starting late (" + std::to_string(-38125 - i) +
                            " us) " + std::string(40, 'x'));
        log.Write(stuck);
        for (int i = 0; i < 60000; ++i) log.Write("track " + std::to_string(i) + " not found");
    }
    std::vector<std::string> lines = LogLines(dir);
    EXPECT_LE(LogSize(dir), player::PlayerLog::kMaxBytes);
    EXPECT_GT(LogSize(dir), player::PlayerLog::kMaxBytes / 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), stuck), lines.end())
        << "the reason the player ended was dropped";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("size limit"), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace playertest
