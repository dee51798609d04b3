// The page scan on arbitrary page text: frames and links by tag, quoted absolute addresses by
// the pattern. The lists stay within their caps and free of repeats, and every quoted address
// taken is a well-formed absolute URI.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "media/Utf8Text.h"
#include "netradio/LinkExtractor.h"
#include "netradio/WebUri.h"

namespace {

void CheckList(const LinkList& list, std::size_t capacity) {
    if (list.Size() > capacity) __builtin_trap();
    std::unordered_set<std::wstring> seen(list.Items().begin(), list.Items().end());
    if (seen.size() != list.Size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::wstring page = L"http://radio.example/site/index.html";
    LinkList pages(20);
    pages.Add(page);
    LinkList links(50);
    LinkExtractor::ExtractFromTag(page, text, "iframe", "src", pages);
    LinkExtractor::ExtractFromTag(page, text, "frame", "src", pages);
    LinkExtractor::ExtractFromTag(page, text, "a", "href", links);
    const std::size_t tagged = links.Size();
    LinkExtractor::ExtractQuotedAddresses(text, pages, links);
    CheckList(pages, 20);
    CheckList(links, 50);
    for (std::size_t i = tagged; i < links.Size(); ++i) {
        if (pages.Contains(links[i])) __builtin_trap();
        if (!WebUri::IsWellFormedAbsolute(EncodeUtf8Lenient(links[i])) &&
            links[i].find(L'\uFFFD') == std::wstring::npos)
            __builtin_trap();
    }
    return 0;
}
