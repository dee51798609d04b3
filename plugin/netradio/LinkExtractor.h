// Turns the addresses the radio is given into stream addresses: follows HTTP redirects by
// hand, and collects candidate addresses from a web page and the frames it embeds. Pages come
// from anyone, so a scan is bounded in pages, page size, links and time, and speaks only http
// and https. One extractor per thread; it keeps its connections open between requests.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/http.h"

// Addresses in which each text occurs once (compared exactly), up to a number of entries.
class LinkList {
public:
    explicit LinkList(std::size_t capacity = 1000) : capacity_(capacity) {}

    // Appends the text unless it is there already or the list is full; true when appended.
    bool Add(const std::wstring& text);
    bool Contains(const std::wstring& text) const { return seen_.count(text) != 0; }
    bool Full() const { return items_.size() >= capacity_; }
    std::size_t Size() const { return items_.size(); }
    const std::wstring& operator[](std::size_t index) const { return items_[index]; }
    const std::vector<std::wstring>& Items() const { return items_; }

private:
    std::size_t capacity_;
    std::vector<std::wstring> items_;
    std::unordered_set<std::wstring> seen_;
};

class LinkExtractor {
public:
    struct Limits {
        int maxPages = 20;                         // pages downloaded by one scan
        std::size_t maxPageBytes = 2u << 20;       // the rest of a longer page is not read
        std::size_t maxLinks = 1000;               // candidates collected by one scan
        int pageTimeoutMs = 10000;                 // one page download
        int scanTimeMs = 30000;                    // the whole scan
        int redirectTimeoutMs = 10000;             // one request of a redirect chain
        const std::atomic<bool>* abort = nullptr;  // raised by another thread: stop soon
    };

    LinkExtractor() : LinkExtractor(Limits{}) {}
    explicit LinkExtractor(const Limits& limits) : limits_(limits) {}

    // Follows up to 8 redirects with HEAD requests and sets `result` to the address that
    // answers; see the rules in the implementation. `result` keeps its value when the chain
    // is longer.
    void ExtractFromRedirects(const std::wstring& url, std::wstring& result);

    // Appends to `links` the candidate addresses of the page at `url` and of the frames it
    // embeds: first each page's link targets, then its quoted absolute addresses.
    void Extract(const std::wstring& url, std::vector<std::wstring>& links);

    // Adds to `target` the value of `attribute` (in double quotes) after every "<tag" in the
    // page's text (raw bytes); relative values are resolved against the page's address.
    static void ExtractFromTag(const std::wstring& page, const std::string& text,
                               const std::string& tag, const std::string& attribute,
                               LinkList& target);
    static bool AddToList(const std::wstring& text, LinkList& target) { return target.Add(text); }

    // The page's quoted absolute addresses that are not in `pages`, into `links`.
    static void ExtractQuotedAddresses(const std::string& text, const LinkList& pages,
                                       LinkList& links);

private:
    // The page's text (at most maxPageBytes of it); false when it could not be downloaded.
    bool DownloadPage(const std::wstring& page, int timeoutMs, std::string& text);
    bool Aborted() const { return limits_.abort && limits_.abort->load(); }

    Limits limits_;
    platform::HttpClient client_;
};
