/*
 * Wraps uriparser to turn loosely written web addresses into normalised absolute ASCII URIs, test
 * their form and resolve references. Each entry point first runs the text through Escaped,
 * leniently for the forms returned and strictly for the well-formedness tests. It then parses the
 * text into a Parsed object, which owns the uriparser structure and frees it only after a
 * successful parse or an adopted result. Normalised rewrites the parse in place and renders it,
 * and WithRootPath then gives http and https addresses a root path; Scheme reads the raw text
 * alone.
 */
#include "netradio/WebUri.h"

#include <uriparser/Uri.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace WebUri {
namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// ASCII characters that RFC 3986 allows nowhere in a URI.
bool IsForbiddenAscii(unsigned char c) {
    // Covers the controls and the blank (0x00 to 0x20), DEL and the listed punctuation; '%' is
    // judged separately in Escaped.
    return c <= 0x20 || c == 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

std::string PercentEncoded(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return {'%', digits[c >> 4], digits[c & 15]};
}

// Percent-encodes what a URI cannot hold; with `strict`, forbidden ASCII characters and
// broken percent-encodings make the text unusable instead.
std::optional<std::string> Escaped(const std::string& text, bool strict) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Each byte of a multi-byte UTF-8 character is encoded on its own, so "é" (C3 A9) becomes
        // "%C3%A9".
        if (c >= 0x80) {
            out += PercentEncoded(c);
        } else if (IsForbiddenAscii(c)) {
            if (strict) return std::nullopt;
            out += PercentEncoded(c);
        } else if (c == '%' && !(i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]))) {
            if (strict) return std::nullopt;
            out += "%25";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A parsed URI that frees itself.
class Parsed {
public:
    explicit Parsed(const std::string& text) : text_(text) {
        const char* error = nullptr;
        // The text ranges in uri_ point into text_, which is why the text is kept as a member for
        // as long as the parse lives.
        ok_ = uriParseSingleUriA(&uri_, text_.c_str(), &error) == URI_SUCCESS;
    }
    Parsed() = default;
    ~Parsed() {
        // Only a successful parse or an adopted result holds members to free; a failed or
        // never-filled uri_ is left alone.
        if (ok_) uriFreeUriMembersA(&uri_);
    }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    bool Ok() const { return ok_; }
    bool HasScheme() const {
        // Requires a scheme range that exists and is non-empty, so it is false for relative
        // references and for failed parses.
        return ok_ && uri_.scheme.first && uri_.scheme.afterLast > uri_.scheme.first;
    }
    UriUriA* Get() { return &uri_; }
    // Marks a uri_ filled by uriparser outside the constructor, so that the destructor frees it.
    void Adopt() { ok_ = true; }

    std::optional<std::string> Normalised() {
        if (!ok_ || uriNormalizeSyntaxA(&uri_) != URI_SUCCESS) return std::nullopt;
        int length = 0;
        if (uriToStringCharsRequiredA(&uri_, &length) != URI_SUCCESS) return std::nullopt;
        // The required count excludes the terminator, hence one more char in the buffer and in the
        // size passed on.
        std::vector<char> out(static_cast<std::size_t>(length) + 1, '\0');
        if (uriToStringA(out.data(), &uri_, length + 1, nullptr) != URI_SUCCESS)
            return std::nullopt;
        return WithRootPath(std::string(out.data()));
    }

private:
    // "http://host" and "http://host?q" get the root path "/".
    static std::string WithRootPath(const std::string& text) {
        const std::string scheme = Scheme(text);
        if (scheme != "http" && scheme != "https") return text;
        const std::size_t authority = text.find("://");
        if (authority == std::string::npos) return text;
        const std::size_t end = text.find_first_of("/?#", authority + 3);
        if (end == std::string::npos) return text + "/";
        if (text[end] == '/') return text;
        return text.substr(0, end) + '/' + text.substr(end);
    }

    std::string text_;
    UriUriA uri_{};
    bool ok_ = false;
};

}  // namespace

std::optional<std::string> AbsoluteUri(const std::string& text) {
    // Surrounding whitespace is trimmed first, and the lenient escape turns inner blanks into %20
    // rather than failing.
    const auto escaped = Escaped(Trimmed(text), false);
    if (!escaped) return std::nullopt;
    Parsed uri(*escaped);
    if (!uri.HasScheme()) return std::nullopt;
    return uri.Normalised();
}

bool IsWellFormedAbsolute(const std::string& text) {
    // Uses no trimming and strict escaping, so a blank, a quote or a broken '%' anywhere makes the
    // text ill-formed, while non-ASCII bytes are still encoded and accepted.
    const auto escaped = Escaped(text, true);
    if (!escaped) return false;
    Parsed uri(*escaped);
    return uri.HasScheme();
}

bool IsWellFormedRelative(const std::string& text) {
    const auto escaped = Escaped(text, true);
    if (!escaped) return false;
    Parsed uri(*escaped);
    return uri.Ok() && !uri.HasScheme();
}

std::optional<std::string> Resolve(const std::string& base, const std::string& reference) {
    const auto absoluteBase = AbsoluteUri(base);
    const auto escapedReference = Escaped(Trimmed(reference), false);
    if (!absoluteBase || !escapedReference) return std::nullopt;
    // The base is reparsed from its normalised form; the reference is only trimmed and escaped.
    Parsed baseUri(*absoluteBase);
    Parsed referenceUri(*escapedReference);
    if (!baseUri.HasScheme() || !referenceUri.Ok()) return std::nullopt;
    // An empty holder that uriAddBaseUriA fills; Adopt then makes it free its members.
    Parsed resolved;
    if (uriAddBaseUriA(resolved.Get(), referenceUri.Get(), baseUri.Get()) != URI_SUCCESS)
        return std::nullopt;
    resolved.Adopt();
    return resolved.Normalised();
}

std::string Scheme(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool allowed =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

}  // namespace WebUri
