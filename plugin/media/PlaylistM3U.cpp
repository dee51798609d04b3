// The extended M3U format: the reader, the writer and the encoding choice.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "host/Log.h"
#include "media/LineReader.h"
#include "media/Playlist.h"
#include "media/Utf8Text.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace {

const char kHeader[] = "#EXTM3U";
const wchar_t kInfoTag[] = L"#EXTINF";

// Reading state: the entry being built and whether it is already in the list.
struct PendingEntry {
    std::optional<PlaylistItem> item;
    bool added = false;
};

bool IsHeader(std::string line) {
    trim(line);
    if (line.size() != sizeof kHeader - 1) return false;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != kHeader[i]) return false;
    return true;
}

// The title of an "#EXTINF" line: what follows the first comma outside quotes (the duration
// and any attributes come before it), so a title may hold commas of its own.
std::wstring InfoTitle(const std::wstring& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'"') quoted = !quoted;
        if (line[i] == L',' && !quoted) return line.substr(i + 1);
    }
    return line;
}

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

// A title the reader reads back as it was: no line breaks or other control characters, no
// blank at the end (the reader trims lines).
std::wstring WritableTitle(std::wstring text) {
    for (wchar_t& c : text)
        if (IsControl(c)) c = L' ';
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return text;
}

// A location the reader would read as something else is not written.
bool IsWritableUri(const std::wstring& uri) {
    return !HasControlCharacters(uri) && !uri.starts_with(kInfoTag);
}

// Blanks around a location are lost on reading: they are not written.
std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

bool FitsCodePage(const std::wstring& text) { return towstring(tostring(text)) == text; }

}  // namespace

bool HasControlCharacters(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), IsControl);
}

int M3UFlagsFor(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::UTF8:
            return Playlist::UTF8;
        case TextEncoding::UTF8BOM:
            return Playlist::UTF8 | Playlist::SkipSignature;
        default:
            return 0;
    }
}

bool Playlist::LoadM3U(const std::wstring& path, PlaylistPredicate* filter) {
    const std::string nativePath = wstring_to_utf8(path);
    const platform::FileAttributes attributes = platform::GetFileAttributes(nativePath);
    if (!attributes.exists) return true;
    if (attributes.isDirectory) return false;
    const TextEncoding encoding = GuessEncoding(path);
    if (encoding != TextEncoding::UTF16LE && encoding != TextEncoding::UTF16BE &&
        encoding != TextEncoding::UTF32BE)
        return LoadM3UInternal(path, M3UFlagsFor(encoding), filter);
    std::ifstream file(nativePath, std::ios::binary);
    std::ostringstream bytes;
    if (!(bytes << file.rdbuf())) return false;
    std::istringstream text(WideFileToUtf8(bytes.str(), encoding));
    ReadM3U(text, UTF8, filter);
    return true;
}

bool Playlist::LoadM3UInternal(const std::wstring& path, int flags, PlaylistPredicate* filter) {
    std::ifstream file(wstring_to_utf8(path), std::ios::binary);
    if (!file) return false;
    ReadM3U(file, flags, filter);
    return !file.bad();
}

void Playlist::ReadM3U(std::istream& in, int flags, PlaylistPredicate* filter) {
    bool utf8 = (flags & UTF8) != 0;
    if (utf8) isUTF8 = true;
    if (utf8 && (flags & SkipSignature)) in.ignore(3);

    LineReader reader(in, kMaxLineBytes);
    std::string line;
    bool first = true;

    PendingEntry current;
    // A kept entry moves into the list; a rejected one stays current.
    auto offer = [&](PlaylistItem& item) {
        if (filter && !(*filter)(item)) return false;
        items.push_back(std::move(item));
        return true;
    };
    while (true) {
        LineReader::Result result = reader.Next(line);
        if (result == LineReader::Result::End) break;
        if (result == LineReader::Result::TooLong) {
            Log() << L"Playlist line longer than " << kMaxLineBytes << L" bytes skipped";
            first = false;
            continue;
        }
        // The header is optional: a plain list of locations is read all the same.
        if (std::exchange(first, false) && IsHeader(line)) continue;
        trim(line);
        std::wstring text = utf8 ? DecodeUtf8Lenient(line) : towstring(line);
        if (text.starts_with(kInfoTag)) {
            if (current.item && !current.added) {
                current.item->uri = current.item->title;
                offer(*current.item);
            }
            current.item.emplace();
            current.added = false;
            current.item->title = InfoTitle(text);
            continue;
        }
        if (!current.item || current.added) {
            current.item.emplace();
            current.added = false;
        }
        current.item->uri = std::move(text);
        current.added = offer(*current.item);
    }
}

bool Playlist::SaveM3U(const std::wstring& path) const {
    std::ostringstream text;
    WriteM3U(text);
    return platform::WriteFileAtomically(wstring_to_utf8(path), text.str());
}

void Playlist::WriteM3U(std::ostream& out) const {
    // A list read in the code page is saved as UTF-8 once it holds text the code page lacks.
    const bool utf8 = isUTF8 || !std::all_of(items.begin(), items.end(), [](const auto& item) {
                          return FitsCodePage(item.title) && FitsCodePage(item.uri);
                      });
    auto encode = [utf8](const std::wstring& text) {
        return utf8 ? EncodeUtf8Lenient(text) : tostring(text);
    };
    const std::string infoStart = "#EXTINF:-1,";
    // A line the reader would pass over as too long: a title is cut to what surely fits.
    const std::size_t maxTitle = (kMaxLineBytes - infoStart.size()) / 4;
    std::string buffer = std::string(kHeader) + "\n";
    for (const PlaylistItem& item : items) {
        const std::string uri = encode(Trimmed(item.uri));
        std::string title = encode(WritableTitle(item.title));
        if (title.size() + infoStart.size() > kMaxLineBytes)
            title = encode(WritableTitle(item.title.substr(0, maxTitle)));
        if (title.empty() && uri.empty()) continue;
        if (!IsWritableUri(Trimmed(item.uri)) || uri.size() > kMaxLineBytes) {
            Log() << L"Playlist entry with an unwritable location left out";
            continue;
        }
        buffer += infoStart + title + '\n' + uri + '\n';
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}
