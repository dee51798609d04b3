// SFML reports its failures (a picture it cannot read, a missing graphics feature) on its own
// error stream. While an object of this class lives, those lines go to the plugin's log.
#pragma once
#include <streambuf>
#include <string>

class SfmlErrorLog : public std::streambuf {
public:
    SfmlErrorLog();
    ~SfmlErrorLog() override;
    SfmlErrorLog(const SfmlErrorLog&) = delete;
    SfmlErrorLog& operator=(const SfmlErrorLog&) = delete;

protected:
    int_type overflow(int_type c) override;

private:
    static constexpr std::size_t kMaxLine = 1000;
    std::string line;
    std::streambuf* previous;
};
