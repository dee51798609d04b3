/*
 * Redirects SFML's error stream into this buffer for the object's lifetime. It gathers characters
 * into a line, logs each finished line with a "Graphics: " prefix, and the destructor puts the
 * earlier buffer back and logs any unfinished line.
 */
#include "panel/SfmlErrorLog.h"

#include <SFML/System/Err.hpp>

#include "host/Log.h"

SfmlErrorLog::SfmlErrorLog() : previous(sf::err().rdbuf(this)) {}

SfmlErrorLog::~SfmlErrorLog() {
    sf::err().rdbuf(previous);
    if (!line.empty()) LogRepeating() << "Graphics: " + line;
}

SfmlErrorLog::int_type SfmlErrorLog::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char character = traits_type::to_char_type(c);
    if (character == '\n') {
        LogRepeating() << "Graphics: " + line;
        line.clear();
    } else if (line.size() < kMaxLine) {
        line += character;
    }
    return c;
}
