// Reads a text stream line by line with a cap on the line length, so that a file made of one
// endless line cannot exhaust memory. A CR LF pair ends a line like a single LF, and a final
// line break does not make an extra empty line.
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

class LineReader {
public:
    enum class Result { Line, TooLong, End };

    LineReader(std::istream& in, std::size_t maxLineBytes);

    // Line: `line` holds the next line without its break. TooLong: a line longer than the
    // cap was passed over whole; `line` is empty. End: no more lines.
    Result Next(std::string& line);

private:
    bool Fill();

    std::istream& in_;
    std::size_t maxLineBytes_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};
