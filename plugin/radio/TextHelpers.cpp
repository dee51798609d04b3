/*
 * Holds the radio's text utilities: a table that maps accented letters to plain ones for the
 * display, one shared random generator guarded by a mutex, thin wrappers over the platform's code
 * page and UTF-8 conversions, and in-place whitespace trimming. FilterDiac works on a copy through
 * FilterDiacChar, which runs each table row over the buffer.
 */
#include "radio/TextHelpers.h"

#include <cstring>
#include <mutex>
#include <random>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace Generic {
namespace {

// Every character of the zero-terminated `characters` string is replaced by `plain`.
struct AccentGroup {
    wchar_t plain;
    const wchar_t* characters;
};

// clang-format off
const AccentGroup kAccentTable[] = {
    {L'A', L"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u0100\u0102\u0104"},
    {L'C', L"\u00C7\u0106\u0108\u010A\u010C"},
    {L'D', L"\u010E\u0110"},
    {L'E', L"\u00C8\u00C9\u00CA\u00CB\u0112\u0114\u0116\u0118\u011A"},
    {L'G', L"\u011C\u011E\u0120\u0122"},
    {L'H', L"\u0124\u0126"},
    {L'I', L"\u00CC\u00CD\u00CE\u00CF\u0128\u012A\u012C\u012E\u0130"},
    {L'L', L"\u0139\u013B\u013D\u013F\u0141"},
    {L'N', L"\u00D1\u0143\u0145\u0147"},
    {L'O', L"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u014C\u014E\u0150"},
    {L'R', L"\u0154\u0156\u0158"},
    {L'S', L"\u015A\u015C\u015E\u0160"},
    {L'T', L"\u0162\u0164\u0166"},
    {L'U', L"\u00D9\u00DA\u00DB\u00DC\u0168\u016A\u016C\u016E\u0170\u0172"},
    {L'Y', L"\u00DD\u0176\u0178"},
    {L'Z', L"\u0179\u017B\u017D"},
    {L'a', L"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u0101\u0103\u0105"},
    {L'c', L"\u00E7\u0107\u0109\u010B\u010D"},
    {L'd', L"\u010F\u0111"},
    {L'e', L"\u00E8\u00E9\u00EA\u00EB\u0113\u0115\u0117\u0119\u011B"},
    {L'g', L"\u011D\u011F\u0121\u0123"},
    {L'h', L"\u0125\u0127"},
    {L'i', L"\u00EC\u00ED\u00EE\u00EF\u0129\u012B\u012D\u012F\u0131"},
    {L'j', L"\u0135"},
    {L'k', L"\u0137"},
    {L'l', L"\u013A\u013C\u013E\u0140\u0142"},
    {L'n', L"\u00F1\u0144\u0146\u0148\u0149"},
    {L'o', L"\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u014D\u014F\u0151"},
    {L'r', L"\u0155\u0157\u0159"},
    {L's', L"\u015B\u015D\u015F\u0161"},
    {L't', L"\u0163\u0165\u0167"},
    {L'u', L"\u0169\u016B\u016D\u016F\u0171\u0173"},
    {L'w', L"\u0175"},
    {L'y', L"\u00FD\u00FF\u0177"},
    {L'z', L"\u017A\u017C\u017E"},
};
// clang-format on

const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

void FilterDiacLoopArray(wchar_t* buffer, const wchar_t* group, int count, wchar_t plain) {
    // Stops at the buffer's zero terminator; count bounds only the group, not the buffer.
    for (wchar_t* c = buffer; *c; ++c)
        for (int i = 0; i < count; ++i)
            if (*c == group[i]) *c = plain;
}

void FilterDiacChar(wchar_t* buffer) {
    // A null or empty buffer is left alone.
    if (!buffer || !*buffer) return;
    for (const auto& group : kAccentTable)
        FilterDiacLoopArray(buffer, group.characters,
                            static_cast<int>(std::wcslen(group.characters)), group.plain);
}

std::wstring FilterDiac(std::wstring text) {
    // The data of a std::wstring is zero-terminated, so the filter reaches the end of the text
    // unless the text holds an embedded zero, where it stops.
    FilterDiacChar(text.data());
    return text;
}

namespace {
// One generator for every random choice of the radio; key presses and worker threads may draw
// at the same time.
std::mutex randomLock;
std::mt19937& RandomEngine() {
    // Created on first use and seeded once from random_device; SeedRandom replaces that seed.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void SeedRandom(std::uint32_t seed) {
    std::lock_guard<std::mutex> hold(randomLock);
    RandomEngine().seed(seed);
}

std::int32_t random(std::int32_t minimum, std::int32_t maximum) {
    if (maximum <= minimum) return minimum;
    // The distribution's upper bound is inclusive, hence maximum - 1: random(0, 62) yields 0 to
    // 61.
    std::uniform_int_distribution<std::int32_t> pick(minimum, maximum - 1);
    // Only the draw needs the lock; the distribution is local to this call.
    std::lock_guard<std::mutex> hold(randomLock);
    return pick(RandomEngine());
}

std::string GenerateText(int length) {
    std::string text;
    // kAlphabet has 62 characters before its terminator, so the indexes 0 to 61 cover every letter
    // and digit and never reach the terminator.
    for (int i = 0; i < length; ++i) text += kAlphabet[random(0, 62)];
    return text;
}

}  // namespace Generic

std::wstring towstring(const std::string& narrow) {
    // Going through c_str makes the view end at the first zero byte.
    return platform::CodePageToWide(std::string_view(narrow.c_str()));
}

std::string tostring(const std::wstring& wide) { return platform::WideToCodePage(wide); }

std::wstring utf8_to_wstring(const std::string& utf8) { return platform::Utf8ToWide(utf8); }

std::string wstring_to_utf8(const std::wstring& wide) { return platform::WideToBytes(wide); }

// Space plus the control codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool myisspace(int c) { return c == ' ' || (c >= 9 && c <= 13); }

std::string& ltrim(std::string& s) {
    size_t first = 0;
    while (first < s.size() && myisspace(static_cast<unsigned char>(s[first]))) ++first;
    s.erase(0, first);
    return s;
}

std::string& rtrim(std::string& s) {
    size_t end = s.size();
    while (end > 0 && myisspace(static_cast<unsigned char>(s[end - 1]))) --end;
    s.erase(end);
    return s;
}

// The right side is trimmed first, so ltrim then moves only the characters that remain.
std::string& trim(std::string& s) { return ltrim(rtrim(s)); }
