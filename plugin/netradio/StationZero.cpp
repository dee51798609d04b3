/*
 * Resolves station 0 by testing the link's content type. A stream is taken as it is, a web page is
 * scanned for links whose candidates are tested in order, and anything else clears the address.
 * `FindStationZeroStream` returns nothing when the test taught nothing (an abort, or no server
 * reached), so the caller keeps the stored address. `StationZeroResolver` runs the search on its
 * own thread and holds the outcome under `outcomeLock_` until `TakeOutcome` collects it after the
 * thread has ended.
 */
#include "netradio/StationZero.h"

#include <chrono>
#include <exception>
#include <vector>

#include "host/Log.h"
#include "netradio/URITest.h"

namespace {

using Clock = std::chrono::steady_clock;

bool IsPage(const std::wstring& contentType) {
    // Only the first 9 characters are compared, so "text/html; charset=utf-8" also counts as a
    // page.
    return contentType.compare(0, 9, L"text/html") == 0;
}

// The first candidate that serves a stream, or nothing.
std::optional<std::wstring> FirstStreamCandidate(const std::vector<std::wstring>& candidates,
                                                 const StationZeroLimits& limits,
                                                 Clock::time_point deadline,
                                                 const std::atomic<bool>& abort) {
    for (const std::wstring& candidate : candidates) {
        // The deadline is shared with the page scan, so a slow scan leaves less time for the
        // candidate tests.
        if (abort || Clock::now() >= deadline) {
            Log() << L"Station 0 search stopped before testing every candidate";
            return std::nullopt;
        }
        const auto test =
            Generic::GetURIContentType(candidate, limits.testTimeoutMs, L"GET", &abort);
        const bool ok = test.result == Generic::kUriAnswered &&
                        Generic::IsRadioStreamContentTypeValid(test.contentType);
        Log() << L"Testing " << candidate << L" : " << (ok ? L"OK" : L"NOT OK");
        if (ok) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<StationZeroOutcome> FindStationZeroStream(const std::wstring& link,
                                                        const std::wstring& linkHash,
                                                        const StationZeroLimits& limits,
                                                        const std::atomic<bool>& abort) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.searchTimeMs);
    StationZeroOutcome outcome;
    outcome.linkHash = linkHash;
    Log() << L"Scanning " << link;
    const auto test = Generic::GetURIContentType(link, limits.testTimeoutMs, L"GET", &abort);
    // An aborted test says nothing about the link, so no outcome is given.
    if (abort) return std::nullopt;
    if (!test.serverAnswered && test.result != Generic::kUriOtherFailure &&
        test.result != Generic::kUriNotHttp) {
        // Nothing answered (no network, server down): nothing was learnt about the link, so
        // the stored address stays and the next start searches again.
        Log()
            << L"OMSI link radio station cannot be reached; it is searched again at the next start";
        return std::nullopt;
    }
    // Any other failure that got past the check above counts as an invalid link: the address is
    // marked changed and left empty.
    if (test.result != Generic::kUriAnswered) {
        Log() << L"OMSI link radio station is invalid";
        outcome.addressChanged = true;
        return outcome;
    }
    if (IsPage(test.contentType)) {
        LinkExtractor::Limits scan = limits.scan;
        scan.abort = &abort;
        // The scan never gets more time than the whole search.
        scan.scanTimeMs = std::min(scan.scanTimeMs, limits.searchTimeMs);
        std::vector<std::wstring> candidates;
        LinkExtractor(scan).Extract(link, candidates);
        if (abort) return std::nullopt;
        Log() << L"Extracted " << candidates.size() << L" URLs";
        // When no candidate serves a stream, the outcome still returns with `addressChanged` left
        // false.
        if (const auto stream = FirstStreamCandidate(candidates, limits, deadline, abort)) {
            outcome.addressChanged = true;
            outcome.address = *stream;
        }
        if (abort) return std::nullopt;
        return outcome;
    }
    outcome.addressChanged = true;
    if (Generic::IsRadioStreamContentTypeValid(test.contentType)) {
        Log() << L"OMSI link radio station is direct stream";
        outcome.address = link;
    } else {
        Log() << L"OMSI link radio station is invalid";
    }
    return outcome;
}

StationZeroResolver::~StationZeroResolver() {
    // Setting `abort_` before joining makes a running search stop at its next check instead of
    // running out its time limits.
    abort_ = true;
    Join();
}

void StationZeroResolver::Start(const std::wstring& link, const std::wstring& linkHash) {
    link_ = link;
    linkHash_ = linkHash;
    abort_ = false;
    Launch();
}

std::optional<StationZeroOutcome> StationZeroResolver::TakeOutcome() {
    // While the thread runs there is nothing to take; the swap empties `outcome_`, so each outcome
    // is taken only once.
    if (IsAlive()) return std::nullopt;
    std::lock_guard<std::mutex> hold(outcomeLock_);
    std::optional<StationZeroOutcome> taken;
    taken.swap(outcome_);
    return taken;
}

void StationZeroResolver::Entry() {
    std::optional<StationZeroOutcome> found;
    try {
        found = FindStationZeroStream(link_, linkHash_, limits_, abort_);
    } catch (const std::exception& error) {
        Log() << L"Station 0 search failed: " << error.what();
    } catch (...) {
        Log() << L"Station 0 search failed";
    }
    // A failed or aborted search stores an empty outcome, so `TakeOutcome` then gives nothing.
    std::lock_guard<std::mutex> hold(outcomeLock_);
    outcome_ = std::move(found);
}
