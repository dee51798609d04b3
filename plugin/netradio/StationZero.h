// Station 0: the simulator's own radio link, which often names a web page instead of a stream.
// Finding the stream behind it can take many requests, so it runs on a worker thread; the
// internet radio takes the outcome on its tick and keeps the stored address until then.
#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "backend/BasicThread.h"
#include "netradio/LinkExtractor.h"

struct StationZeroOutcome {
    std::wstring linkHash;  // the digest of the link that was searched
    bool addressChanged = false;
    std::wstring address;  // the new stream address (empty: station 0 has none)
};

struct StationZeroLimits {
    int testTimeoutMs = 3000;  // one content-type test
    int searchTimeMs = 60000;  // the whole search, page scan and candidate tests
    LinkExtractor::Limits scan;
};

// The stream behind `link`: the link itself when it is a stream, else the first candidate of
// its page (and framed pages) that serves a stream. `abort` ends the search early; the outcome
// is then nothing.
std::optional<StationZeroOutcome> FindStationZeroStream(const std::wstring& link,
                                                        const std::wstring& linkHash,
                                                        const StationZeroLimits& limits,
                                                        const std::atomic<bool>& abort);

class StationZeroResolver : public BasicThread {
public:
    explicit StationZeroResolver(const StationZeroLimits& limits = {}) : limits_(limits) {}
    // Stops a search that still runs and waits for it.
    ~StationZeroResolver() override;

    void Start(const std::wstring& link, const std::wstring& linkHash);
    // The outcome of a search that has ended, once.
    std::optional<StationZeroOutcome> TakeOutcome();

protected:
    void Entry() override;

private:
    StationZeroLimits limits_;
    std::wstring link_;
    std::wstring linkHash_;
    std::atomic<bool> abort_{false};
    std::mutex outcomeLock_;
    std::optional<StationZeroOutcome> outcome_;
};
