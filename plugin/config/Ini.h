// A small INI reader and writer: sections of keys with text values, UTF-8 on disk, written
// back sorted and without comments. A malformed line ends the reading and sets the read-error
// flag; the lines before it stay loaded. Section names are matched without regard to letter
// case by every operation (a section keeps the spelling it was first given); keys are matched
// exactly.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class INIValue {
public:
    INIValue() = default;

    // Decimal 32-bit integer after optional white space and sign; `fallback` without digits or
    // when out of range. Characters after the digits are ignored.
    int AsInt(int fallback) const;
    bool AsBool(bool fallback) const { return AsInt(fallback ? 1 : 0) != 0; }
    explicit operator bool() const { return AsInt(0) != 0; }
    explicit operator int() const { return AsInt(0); }
    // Unsigned decimal; a leading minus negates modulo 2^32; 0 without digits or out of range.
    explicit operator unsigned() const;
    operator std::wstring() const { return text_; }
    const std::wstring& Text() const { return text_; }

    INIValue& operator=(bool value);
    INIValue& operator=(int value);
    INIValue& operator=(unsigned value);
    INIValue& operator=(const std::wstring& value);
    INIValue& operator=(const wchar_t* value) { return *this = std::wstring(value); }

private:
    std::wstring text_;
};

class INISection {
public:
    using Map = std::map<std::wstring, INIValue>;

    INIValue& operator[](const std::wstring& key) { return values_[key]; }
    bool ParamExists(const std::wstring& key) const { return values_.count(key) != 0; }
    void RemoveParam(const std::wstring& key) { values_.erase(key); }
    const Map& Values() const { return values_; }

private:
    Map values_;
};

class INI {
public:
    using Map = std::map<std::wstring, INISection>;
    // Files larger than this are not read (read error): a settings file is a few kilobytes.
    static constexpr std::uintmax_t kMaxFileSize = 16u * 1024 * 1024;

    // Merges the file into the tree.
    void Load(const std::wstring& path);
    // Replaces the file by the whole tree; false, with the file left as it was, when it could
    // not be written.
    bool Save(const std::wstring& path) const;
    bool ReadError() const { return readError_; }

    // The section of that name in any letter case, created when there is none.
    INISection& operator[](const std::wstring& name);
    bool SectionExists(const std::wstring& name) const;
    void RemoveSection(const std::wstring& name);
    const Map& Sections() const { return sections_; }

    // Loads from bytes already in memory, as Load does from a file.
    void LoadFromBytes(const std::string& bytes);
    std::string SaveToBytes() const;

private:
    // False for a malformed line.
    bool ParseLine(std::wstring line, std::wstring& section);
    Map::const_iterator FindSection(const std::wstring& name) const;

    bool readError_ = false;
    Map sections_;
};
