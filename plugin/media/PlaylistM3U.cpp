// The extended M3U format: the reader, the writer and the encoding choice.
#include <fstream>
#include <optional>
#include <sstream>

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

// A line break inside a text would split its entry in two when the file is read again.
std::wstring OneLine(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\n' || c == L'\r') c = L' ';
    return text;
}

}  // namespace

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

void Playlist::LoadM3U(const std::wstring& path, PlaylistPredicate* filter) {
    LoadM3UInternal(path, M3UFlagsFor(GuessEncoding(path)), filter);
}

void Playlist::LoadM3UInternal(const std::wstring& path, int flags, PlaylistPredicate* filter) {
    std::ifstream file(wstring_to_utf8(path), std::ios::binary);
    if (!file) return;
    ReadM3U(file, flags, filter);
}

void Playlist::ReadM3U(std::istream& in, int flags, PlaylistPredicate* filter) {
    bool utf8 = (flags & UTF8) != 0;
    if (utf8) isUTF8 = true;
    if (utf8 && (flags & SkipSignature)) in.ignore(3);

    LineReader reader(in, kMaxLineBytes);
    std::string line;
    if (reader.Next(line) != LineReader::Result::Line || line != kHeader) return;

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
            continue;
        }
        trim(line);
        std::wstring text = utf8 ? DecodeUtf8Lenient(line) : towstring(line);
        if (text.starts_with(kInfoTag)) {
            if (current.item && !current.added) {
                current.item->uri = current.item->title;
                offer(*current.item);
            }
            current.item.emplace();
            current.added = false;
            std::size_t comma = text.rfind(L',');
            current.item->title = comma == std::wstring::npos ? text : text.substr(comma + 1);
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
    auto encode = [this](const std::wstring& text) {
        return isUTF8 ? EncodeUtf8Lenient(OneLine(text)) : tostring(OneLine(text));
    };
    std::string buffer = std::string(kHeader) + "\n";
    for (const PlaylistItem& item : items) {
        if (item.title.empty() && item.uri.empty()) continue;
        buffer += "#EXTINF:-1,";
        buffer += encode(item.title);
        buffer += '\n';
        buffer += encode(item.uri);
        buffer += '\n';
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}
