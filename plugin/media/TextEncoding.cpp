/*
 * Decides a text file's encoding from its first four bytes. Without a signature, it checks the
 * whole stream as UTF-8 in chunks. WideFileToUtf8 then converts UTF-16 or big-endian UTF-32 bytes
 * into UTF-8. Values that are not Unicode scalars, unpaired surrogates and a cut-off final unit
 * come out as U+FFFD.
 */
#include "media/TextEncoding.h"

#include <utf8cpp/utf8.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "radio/TextHelpers.h"

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// The longest UTF-8 sequence minus one: what may be cut off at the end of a chunk.
constexpr std::size_t kMaxCarry = 3;

bool StartsWith(const std::array<unsigned char, 4>& head,
                std::initializer_list<unsigned char> sig) {
    std::size_t i = 0;
    for (unsigned char byte : sig)
        if (head[i++] != byte) return false;
    return true;
}

constexpr char32_t kReplacement = 0xFFFD;

std::uint32_t Unit(const std::string& bytes, std::size_t at, std::size_t width, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        // Little-endian reads the unit's bytes from its end, so the bytes 41 00 with width 2 give
        // 0x0041.
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        value = (value << 8) | byte;
    }
    return value;
}

void Append(std::string& out, std::uint32_t value) {
    // Surrogates and values above 0x10FFFF are replaced first, which keeps the unchecked append to
    // valid code points.
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    utf8::unchecked::append(scalar ? value : kReplacement, std::back_inserter(out));
}

}  // namespace

std::string WideFileToUtf8(const std::string& bytes, TextEncoding encoding) {
    // Both UTF-16BE and UTF-32BE are big-endian; only UTF-16LE is not.
    const bool bigEndian = encoding != TextEncoding::UTF16LE;
    const std::size_t width = encoding == TextEncoding::UTF32BE ? 4 : 2;
    std::string out;
    std::size_t at = width;  // past the signature
    while (at + width <= bytes.size()) {
        std::uint32_t value = Unit(bytes, at, width, bigEndian);
        at += width;
        const bool high = width == 2 && value >= 0xD800 && value <= 0xDBFF;
        if (high && at + 2 <= bytes.size()) {
            const std::uint32_t low = Unit(bytes, at, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a high
                // surrogate with no low one after it is appended alone and so replaced.
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        Append(out, value);
    }
    if (at < bytes.size()) Append(out, kReplacement);
    return out;
}

bool valid_utf8_file(std::istream& in) { return IsValidUtf8Stream(in, kChunkBytes); }

bool IsValidUtf8Stream(std::istream& in, std::size_t chunkBytes) {
    // A zero chunk would read nothing, never count as the end and loop for ever.
    if (chunkBytes == 0) chunkBytes = 1;
    std::vector<char> buffer;
    std::size_t carry = 0;
    while (true) {
        buffer.resize(carry + chunkBytes);
        in.read(buffer.data() + carry, static_cast<std::streamsize>(chunkBytes));
        std::size_t size = carry + static_cast<std::size_t>(in.gcount());
        bool atEnd = in.gcount() < static_cast<std::streamsize>(chunkBytes);
        auto first = buffer.begin();
        auto last = first + static_cast<std::ptrdiff_t>(size);
        auto invalid = utf8::find_invalid(first, last);
        if (invalid == last) {
            if (atEnd) return true;
            carry = 0;
            continue;
        }
        // A sequence cut by the chunk's end is completed by the next read.
        auto tail = static_cast<std::size_t>(last - invalid);
        // A 3-byte sequence cut after 2 bytes leaves a tail of 2 that moves to the front of the
        // buffer. At the end of the stream, or with a longer tail, the bytes count as invalid.
        if (atEnd || tail > kMaxCarry) return false;
        std::copy(invalid, last, buffer.begin());
        carry = tail;
    }
}

TextEncoding GuessEncoding(std::istream& in) {
    in.clear();
    if (!in.seekg(0, std::ios::end)) return TextEncoding::ANSI;
    std::streamoff size = in.tellg();
    // A file under 4 bytes is taken as ANSI without further checks.
    if (size < 4 || !in.seekg(0, std::ios::beg)) return TextEncoding::ANSI;
    std::array<unsigned char, 4> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), 4)) return TextEncoding::ANSI;
    // A UTF-8 signature is trusted without validating the rest of the file.
    if (StartsWith(head, {0xEF, 0xBB, 0xBF})) return TextEncoding::UTF8BOM;
    if (StartsWith(head, {0xFF, 0xFE})) return TextEncoding::UTF16LE;
    if (StartsWith(head, {0xFE, 0xFF})) return TextEncoding::UTF16BE;
    if (StartsWith(head, {0x00, 0x00, 0xFE, 0xFF})) return TextEncoding::UTF32BE;
    in.clear();
    // Reading the head moved the position, so the UTF-8 check starts again at byte 0.
    if (!in.seekg(0, std::ios::beg)) return TextEncoding::ANSI;
    return valid_utf8_file(in) ? TextEncoding::UTF8 : TextEncoding::ANSI;
}

TextEncoding GuessEncoding(const std::wstring& path) {
    std::ifstream file(wstring_to_utf8(path), std::ios::binary);
    if (!file) return TextEncoding::ANSI;
    return GuessEncoding(file);
}
