/*
 * Follows an address's HTTP redirects one HEAD request at a time, and scans web pages for
 * candidate stream addresses. Extract keeps two LinkList objects: pages, a queue that grows while
 * it is walked as frame sources turn up, and found, which gathers link targets and quoted absolute
 * addresses. All page downloads share one deadline, and the abort flag and both lists' capacities
 * can end a scan early. Every address passes through WebUri::AbsoluteUri before a request, and one
 * that does not convert ends that step without a request.
 */
#include "netradio/LinkExtractor.h"

#include <re2/re2.h>

#include <chrono>
#include <exception>

#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/WebUri.h"

namespace {

constexpr int kMaxRequestsInChain = 9;  // the first request and up to 8 redirects

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

// Only these four statuses make the chain take another hop.
bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307;
}

// Pages are read byte by byte, whatever their encoding; RE2 is linear in the text's length.
const RE2& QuotedAddressPattern() {
    // Matches a quote, a scheme of two or more letters, "://", at least one character and a quote.
    // The greedy middle can run on to a later quote on the same line, so the caller cuts the value
    // itself. Latin-1 makes every byte one character, so pages in any encoding match without
    // decoding errors.
    static const RE2 pattern("('|\")[a-z]{2,}://(.)+('|\")", [] {
        RE2::Options options;
        options.set_case_sensitive(false);
        options.set_encoding(RE2::Options::EncodingLatin1);
        options.set_log_errors(false);
        return options;
    }());
    return pattern;
}

}  // namespace

// Capacity is checked before duplicates, so a full list refuses even a text it holds; either
// refusal returns false and changes nothing.
bool LinkList::Add(const std::wstring& text) {
    if (Full() || Contains(text)) return false;
    items_.push_back(text);
    seen_.insert(text);
    return true;
}

void LinkExtractor::ExtractFromRedirects(const std::wstring& url, std::wstring& result) {
    if (url.empty()) {
        result.clear();
        return;
    }
    std::wstring current = url;
    std::wstring redirectTarget;
    // Example: an address answering 302 with an absolute Location, whose target answers 200, gives
    // that target after two requests.
    for (int request = 0; request < kMaxRequestsInChain; ++request) {
        const auto address = WebUri::AbsoluteUri(EncodeUtf8Lenient(current));
        if (!address) {
            result.clear();
            return;
        }
        platform::HttpRequest head;
        head.url = *address;
        head.method = "HEAD";
        head.followRedirects = false;
        head.timeoutMs = limits_.redirectTimeoutMs;
        head.connectTimeoutMs = std::min(limits_.redirectTimeoutMs, head.connectTimeoutMs);
        head.abort = limits_.abort;
        const platform::HttpResponse answer = client_.Perform(head);
        switch (answer.outcome) {
            case platform::HttpOutcome::Ok:
                break;
            case platform::HttpOutcome::Timeout:
            case platform::HttpOutcome::TlsFailure:
            case platform::HttpOutcome::NetworkError:
            case platform::HttpOutcome::TooLarge:
                // A failed transfer or an oversized answer ends the chain at the address reached;
                // a bad address or an abort clears the result.
                result = current;  // the address reached so far
                return;
            case platform::HttpOutcome::BadUrl:
            case platform::HttpOutcome::Aborted:
                result.clear();
                return;
        }
        if (answer.status >= 400) {  // an error status is a failure of the request
            result = current;
            return;
        }
        if (answer.status == 200) {
            result = current;
            return;
        }
        // Any other status below 400 returns the last redirect target taken, which is still empty
        // if the first request gives it.
        if (!IsFollowedRedirect(answer.status)) {
            result = redirectTarget;
            return;
        }
        // A redirect without a Location falls back to the address first given.
        if (answer.location.empty()) {
            result = url;
            return;
        }
        if (answer.location.find("://") == std::string::npos) {
            // Relative targets are taken against the address first given, not the current one.
            const auto resolved = WebUri::Resolve(EncodeUtf8Lenient(url), answer.location);
            if (!resolved) {
                result.clear();
                return;
            }
            redirectTarget = DecodeUtf8Lenient(*resolved);
        } else {
            redirectTarget = DecodeUtf8Lenient(answer.location);
        }
        current = redirectTarget;
    }
    Log() << L"Too many redirects from " << url;
}

bool LinkExtractor::DownloadPage(const std::wstring& page, int timeoutMs, std::string& text) {
    const auto address = WebUri::AbsoluteUri(EncodeUtf8Lenient(page));
    if (!address) return false;
    platform::HttpRequest get;
    get.url = *address;
    get.timeoutMs = timeoutMs;
    get.connectTimeoutMs = std::min(timeoutMs, get.connectTimeoutMs);
    get.maxBodyBytes = limits_.maxPageBytes;
    get.abort = limits_.abort;
    platform::HttpResponse answer = client_.Perform(get);
    // An oversized page is logged but still scanned, with the body the answer carries.
    if (answer.outcome == platform::HttpOutcome::TooLarge) {
        Log() << L"Page larger than " << limits_.maxPageBytes << L" bytes, scanning its beginning: "
              << page;
    } else if (answer.outcome != platform::HttpOutcome::Ok) {
        Log() << L"Page not downloaded: " << page << L" (" << answer.error << L")";
        return false;
    } else if (answer.status >= 400) {
        Log() << L"Page not downloaded: " << page << L" (HTTP status " << answer.status << L")";
        return false;
    }
    text = std::move(answer.body);
    return true;
}

void LinkExtractor::Extract(const std::wstring& url, std::vector<std::wstring>& links) {
    // The capacity adds the caller's links, so maxLinks counts only new ones: 5 given links and
    // maxLinks 1000 give 1005. Loading them first also keeps them from being added twice.
    LinkList found(limits_.maxLinks + links.size());
    for (const auto& link : links) found.Add(link);
    // At least one, so the starting url fits in the queue even when maxPages is 0 or less.
    LinkList pages(static_cast<std::size_t>(std::max(1, limits_.maxPages)));
    pages.Add(url);
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.scanTimeMs);
    try {
        // Size is read again on each pass, so frames queued by one page are scanned later in this
        // same loop, breadth first.
        for (std::size_t index = 0; index < pages.Size(); ++index) {
            const int left = MillisecondsLeft(deadline);
            if (left <= 0 || Aborted()) {
                Log() << L"Page scan stopped: time limit reached";
                break;
            }
            const std::wstring page = pages[index];
            std::string text;
            // Each page gets the smaller of pageTimeoutMs and the scan's remaining time; a page
            // that fails is skipped.
            if (!DownloadPage(page, std::min(limits_.pageTimeoutMs, left), text)) continue;
            ExtractFromTag(page, text, "iframe", "src", pages);
            ExtractFromTag(page, text, "frame", "src", pages);
            ExtractFromTag(page, text, "a", "href", found);
            ExtractQuotedAddresses(text, pages, found);
            if (found.Full()) {
                Log() << L"Page scan stopped: " << limits_.maxLinks << L" links collected";
                break;
            }
        }
        if (pages.Full()) Log() << L"Page scan limited to " << pages.Size() << L" pages";
    } catch (const std::exception& error) {
        Log() << L"Page scan failed: " << error.what();
    }
    // Also reached after an exception, so links found before it are kept: the caller's links come
    // first, then the new ones in the order found.
    links = found.Items();
}

void LinkExtractor::ExtractFromTag(const std::wstring& page, const std::string& text,
                                   const std::string& tag, const std::string& attribute,
                                   LinkList& target) {
    const std::string opening = "<" + tag;
    const std::string assignment = attribute + "=\"";
    const std::string pageAddress = EncodeUtf8Lenient(page);
    // The attribute found for one tag serves every later tag before it, so the scan is linear.
    std::size_t nextAttribute = 0;
    bool attributeSearched = false;
    for (std::size_t at = text.find(opening); at != std::string::npos;
         at = text.find(opening, at + 1)) {
        if (target.Full()) return;
        // The attribute is searched again only when the cached one lies before this tag. A tag
        // without the attribute therefore takes the next one after it, which the following tag may
        // share; the list drops the repeat.
        if (!attributeSearched || (nextAttribute != std::string::npos && nextAttribute < at)) {
            nextAttribute = text.find(assignment, at);
            attributeSearched = true;
        }
        // No attribute after this tag means none after any later tag, so the scan ends; an
        // unclosed value below ends it for the same reason.
        if (nextAttribute == std::string::npos) return;
        const std::size_t begin = nextAttribute + assignment.size();
        const std::size_t end = text.find('"', begin);
        if (end == std::string::npos) return;
        const std::string value = text.substr(begin, end - begin);
        std::wstring link = DecodeUtf8Lenient(value);
        // A relative value that WebUri cannot resolve is kept as its decoded text.
        if (WebUri::IsWellFormedRelative(value)) {
            if (const auto resolved = WebUri::Resolve(pageAddress, value))
                link = DecodeUtf8Lenient(*resolved);
        }
        AddToList(link, target);
    }
}

void LinkExtractor::ExtractQuotedAddresses(const std::string& text, const LinkList& pages,
                                           LinkList& links) {
    const RE2& pattern = QuotedAddressPattern();
    re2::StringPiece input(text);
    re2::StringPiece match;
    std::size_t position = 0;
    while (position < text.size() && !links.Full() &&
           pattern.Match(input, position, text.size(), RE2::UNANCHORED, &match, 1)) {
        // The match starts at the opening quote; the value ends at the first quote of the same
        // kind after it, or at the text's end, not where the greedy match stopped.
        const std::size_t start = static_cast<std::size_t>(match.data() - text.data());
        const char quote = text[start];
        const std::size_t end = text.find(quote, start + 1);
        const std::string value =
            text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        const std::wstring link = DecodeUtf8Lenient(value);
        if (WebUri::IsWellFormedAbsolute(value) && !pages.Contains(link)) AddToList(link, links);
        position = start + std::max<std::size_t>(match.size(), 1);
    }
}
