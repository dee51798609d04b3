/*
 * Entry runs on the loader's own thread. It resets the counters and builds the checking filter
 * unless fast loading applies. It starts the private player and loads by disc type. It then trims
 * the result to kMaxTracks, shuts the player down and raises kLoadFinished. Each filtered entry
 * passes through PlaylistAddPredicate, CheckMedia and WaitFor, which poll the player. loadCount
 * and stopRequested are atomic because the other thread reads the count and asks for stops. A
 * failed player, a full disc and a stop request all set stopRequested, so remaining entries are
 * rejected at once.
 */
#include "media/CDCPlaylistLoaderThread.h"

#include <chrono>
#include <thread>

#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "media/MediaURI.h"
#include "platform/cdrom.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace {

// Between two questions to the checking player: short against libVLC's parse time, long
// enough not to keep the player busy answering.
constexpr auto kPollInterval = std::chrono::microseconds(500);

}  // namespace

CDCPlaylistLoaderThread::CDCPlaylistLoaderThread(CDCEventSink* owner)
    : checker(std::make_unique<libVLCProcess>(true)), owner(owner) {}

CDCPlaylistLoaderThread::~CDCPlaylistLoaderThread() {
    RequestStop();
    Join();
}

void CDCPlaylistLoaderThread::SetCD(CD* source) {
    if (IsAlive()) return;
    // The loader keeps its own copy, and cd points at that copy, never at the caller's disc.
    if (source) disc = *source;
    cd = source ? &disc : nullptr;
    stopRequested = false;  // here, not in the thread: a stop right after the launch must hold
}

void CDCPlaylistLoaderThread::Entry() {
    loadCount = 0;
    failed = false;
    result.Clear();
    result.isUTF8 = false;

    std::unique_ptr<PlaylistPredicate> filter;
    // Only with fast loading on and a disc type ordered below kAudioCD does the load go
    // unfiltered, adding entries without a check.
    if (!(Settings::fastLoadCD && cd && cd->useType < CD::kAudioCD))
        filter = std::make_unique<PlaylistAddPredicate>(this);

    checkerPath = OMSI2Misc::GetPluginDirectoryPath() + libVLCProcess::GetDefaultFileName();
    // A player that will not start fails the load only when the filter would need it.
    if (!checker->Spawn(checkerPath) && filter) {
        Log() << L"Disc not loaded: the media check player could not be started";
        failed = true;
    }

    // Nothing may leave the thread: a fault ends this load with what was found so far.
    try {
        if (!failed) LoadDisc(filter.get());
    } catch (const std::exception& error) {
        Log() << L"Disc load failed: " << std::string(error.what());
    } catch (...) {
        Log() << L"Disc load failed";
    }

    // A failed load drops anything found so far, so the owner never takes a partial list for the
    // disc.
    if (failed) result.Clear();
    // Only the filter stops at kMaxTracks, so an unfiltered or audio-CD result can be longer and
    // is trimmed here.
    if (result.Count() > kMaxTracks) {
        LogDiscFull();
        result.items.resize(kMaxTracks);
    }

    checker->Quit();
    checker->Cleanup();
    filter.reset();
    // Raising the event is the last step, so anything read in response sees the final result and
    // failed flag.
    owner->RaiseEvents(CDCEventSink::kLoadFinished);
}

void CDCPlaylistLoaderThread::LoadDisc(PlaylistPredicate* filter) {
    int useType = cd ? cd->useType : -1;
    if (useType == CD::kPlaylist) {
        Log() << L"Loading playlist...";
        result.LoadM3U(cd->playlistFile, filter);
    } else if (useType == CD::kDirectory) {
        Log() << L"Loading directory...";
        if (!platform::GetFileAttributes(wstring_to_utf8(cd->directory)).isDirectory)
            Log() << L"Directory of the virtual disc not found: " << cd->directory;
        result.LoadDir(cd->directory, cd->includeSubDirectories, filter, &stopRequested);
    } else if (useType == CD::kAudioCD) {
        Log() << L"Loading audio cd drive...";
        LoadAudioCD();
    }
}

void CDCPlaylistLoaderThread::LoadAudioCD() {
    wchar_t letter = cd->cddaDriveLetter;
    std::string device = platform::CdromDevicePath(letter);
    std::optional<platform::CdToc> toc = platform::ReadCdToc(letter);
    if (device.empty() || !toc) {
        Log() << L"No audio cd could be read in drive " << letter;
        return;
    }
    std::wstring location = L"cdda://" + utf8_to_wstring(device);
    for (const platform::CdTrack& track : toc->tracks) {
        if (track.isData) {
            Log() << L"Skipped track " << track.number << L" because contains data";
            continue;
        }
        // The count is taken before adding, so it shows the tracks already added: 2 while the
        // third is being added.
        loadCount = static_cast<int>(result.Count());
        result.Add(PlaylistItem{location, L"", ":cdda-track=" + std::to_string(track.number)});
        Log() << L"Added track " << track.number << L" to playlist";
    }
}

void CDCPlaylistLoaderThread::LogDiscFull() {
    Log() << L"The disc holds more than " << kMaxTracks << L" tracks; the rest are left out";
}

bool CDCPlaylistLoaderThread::EnsureChecker() {
    // ReadAvailable serves as the liveness test. A dead player gets one restart attempt per check.
    if (checker->ReadAvailable()) return true;
    Log() << L"Media check player is gone; starting it again";
    if (checker->Spawn(checkerPath) && checker->ReadAvailable()) return true;
    // Without a player no entry can be judged: end the load as failed rather than reject all.
    Log() << L"Disc not loaded: the media check player could not be started";
    failed = true;
    // Setting stopRequested makes the predicate reject every remaining entry without a further
    // check.
    stopRequested = true;
    return false;
}

template <typename Ready>
bool CDCPlaylistLoaderThread::WaitFor(Ready ready) {
    // The clock restarts for each wait. With two waits per check, one entry can take up to 14
    // seconds at the 7-second timeout.
    parseClock.Start();
    for (;;) {
        if (ready()) return true;
        // Readiness is tested before giving up, so a state reached on the last poll still counts.
        if (!checker->ReadAvailable() || parseClock.Tick() || stopRequested) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool CDCPlaylistLoaderThread::CheckMedia(const std::string& uri) {
    if (!EnsureChecker()) return false;
    checker->LoadPath(uri);
    checker->DoParseLoaded();
    // A parse that was skipped, failed or timed out never reports the media as parsed: it is
    // rejected as soon as it says so, not after the whole wait.
    ParseStatus state = ParseStatus::NotYet;
    auto gaveUp = [&] {
        return state == ParseStatus::Skipped || state == ParseStatus::Failed ||
               state == ParseStatus::TimedOut;
    };
    auto parseEnded = [&] {
        if (checker->GetMediaParsedTotally()) return true;
        state = checker->GetMediaParsedState();
        return gaveUp();
    };
    // The first wait ends when the parse is complete or reports a skip, failure or timeout. The
    // second waits for a definite parse state.
    if (!WaitFor(parseEnded) || gaveUp()) return false;
    if (!WaitFor([&] {
            state = checker->GetMediaParsedState();
            return state != ParseStatus::NotYet && state != ParseStatus::Unknown;
        }))
        return false;
    int length = checker->GetLength();
    int audioTracks = checker->GetAudioCount();
    // An entry is accepted only if the parse is Done, its length is above 0 ms and it has at least
    // one audio track.
    return state == ParseStatus::Done && length > 0 && audioTracks >= 1;
}

bool CDCPlaylistLoaderThread::PlaylistAddPredicate::operator()(const PlaylistItem& item) {
    // Once a stop is requested, every entry is rejected without being checked.
    if (loader->stopRequested) return false;
    if (loader->result.Count() >= kMaxTracks) {
        loader->LogDiscFull();
        loader->stopRequested = true;
        return false;
    }
    std::optional<std::string> uri = ToAbsoluteURI(item.uri);
    // An entry whose location cannot become a URI is rejected and not counted.
    if (!uri) {
        Log() << L"Failed to process " << item.uri;
        return false;
    }
    bool accepted = false;
    try {
        accepted = loader->CheckMedia(*uri);
    } catch (const std::exception&) {
        Log() << L"Failed to process " << item.uri;
        return false;
    }
    Log() << L"Checking " << *uri << L" : " << (accepted ? L"OK" : L"NOT OK");
    // loadCount counts every checked entry, accepted or not. Bad URIs and exceptions are not
    // counted.
    ++loader->loadCount;
    return accepted;
}
