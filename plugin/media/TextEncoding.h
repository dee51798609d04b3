// The encoding guess for playlist files.
#pragma once
#include <cstddef>
#include <istream>
#include <string>

enum class TextEncoding {
    ANSI = 0,  // the code page; also an unreadable file or one shorter than 4 bytes
    UTF8 = 1,  // no signature, and the whole file is valid UTF-8 (pure ASCII counts)
    UTF8BOM = 2,
    UTF16LE = 3,  // FF FE, which also catches the UTF-32 little-endian signature
    UTF16BE = 4,
    UTF32BE = 6,
};

TextEncoding GuessEncoding(const std::wstring& path);
// The same guess over a whole stream, read from its start.
TextEncoding GuessEncoding(std::istream& in);
// The UTF-8 form of a whole UTF-16 or UTF-32 file of that guessed encoding, its signature
// dropped; unpaired surrogates, values beyond Unicode and a cut last unit become U+FFFD.
std::string WideFileToUtf8(const std::string& bytes, TextEncoding encoding);
// Whether everything from the stream's position to its end is valid UTF-8.
bool valid_utf8_file(std::istream& in);
// The same check, reading `chunkBytes` at a time (at least 1).
bool IsValidUtf8Stream(std::istream& in, std::size_t chunkBytes);
