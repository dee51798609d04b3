// Real playback through a PulseAudio null sink: what the sink plays is recorded.
#include "PlayerHarness.h"

namespace playertest {
namespace {

using PlaybackTest = PlayerFixture;

// Time limit for starting playback, parsing and state changes.
constexpr int kStartMs = 8000;

// atoll gives 0 for text that is not a number, such as <no reply>, so only a real positive
// position passes.
bool IsPositive(const std::string& reply) { return std::atoll(reply.c_str()) > 0; }

// Loads and plays a file and waits until libVLC reports it playing.
void StartPlaying(Player& player, const std::string& uri) {
    player.Send("load_path " + uri);
    player.Send("play");
    // A failed ASSERT here returns only from this helper, and the calling test goes on.
    ASSERT_EQ(player.PollUntil("get_state", "3", kStartMs), "3") << uri;
    // The position moves once the first samples have reached the sink.
    ASSERT_TRUE(IsPositive(player.PollUntil("time get", IsPositive, kStartMs))) << uri;
}

TEST_F(PlaybackTest, ToneIsHeardAtItsFrequency) {
    struct Case {
        const char* file;
        double hertz;
    } cases[] = {{"tone440.wav", 440}, {"tone1000.ogg", 1000}};
    for (const Case& c : cases) {
        StartPlaying(player, Uri(c.file));
        Recording heard = RecordHeard(1.0);
        EXPECT_GT(heard.Seconds(), 0.5) << c.file;
        // The tolerance is 5 percent: 22 Hz at 440 Hz and 50 Hz at 1000 Hz.
        EXPECT_NEAR(heard.Frequency(), c.hertz, c.hertz * 0.05) << c.file;
        // Stopped so that the next case loads into a stopped player.
        player.Send("stop");
    }
}

TEST_F(PlaybackTest, PauseSilencesAndResumes) {
    StartPlaying(player, Uri("long.wav"));
    // The playing level measured here is the reference for the silence check.
    double playing = RecordHeard(0.8).Rms();
    ASSERT_GT(playing, 1000);
    player.Send("pause");
    ASSERT_EQ(player.PollUntil("get_state", "4", kStartMs), "4");
    std::string pausedAt = player.Query("time get");
    // RecordSink is used instead of RecordHeard, because silence has no frequency and RecordHeard
    // would record it again.
    EXPECT_LT(RecordSink(0.8).Rms(), playing * 0.01);
    // The position saved at the pause must not move while paused.
    EXPECT_EQ(player.Query("time get"), pausedAt);
    player.Send("pause");
    ASSERT_EQ(player.PollUntil("get_state", "3", kStartMs), "3");
    EXPECT_NEAR(RecordHeard(0.8).Frequency(), 440, 22);
}

TEST_F(PlaybackTest, VolumeAndMuteChangeTheLevel) {
    // Set before playing, so full is the level at volume 100.
    player.Send("vol set 100");
    StartPlaying(player, Uri("long.wav"));
    double full = RecordHeard(0.8).Rms();
    ASSERT_GT(full, 1000);
    player.Send("vol set 30");
    // Polled because the value is read back from the output and can lag behind the command.
    EXPECT_EQ(player.PollUntil("vol get", "30", kStartMs), "30");  // the output reports it back
    double low = RecordSink(0.8).Rms();
    // The level at 30 must be lower than full but not silent: between 1 and 50 percent of full.
    EXPECT_LT(low, full * 0.5);
    EXPECT_GT(low, full * 0.01);
    player.Send("mute");
    // Recorded with RecordSink because silence is expected.
    EXPECT_LT(RecordSink(0.8).Rms(), full * 0.01);
    player.Send("mute");
    // Unmuting must bring the level back to what it was at volume 30, within 20 percent.
    EXPECT_NEAR(RecordSink(0.8).Rms(), low, low * 0.2);
}

// The sound server's output starts every stream at its own volume; the player's volume must
// hold across track changes, as the radio's volume screen shows it.
TEST_F(PlaybackTest, VolumeHoldsAcrossTrackChanges) {
    StartPlaying(player, Uri("long.wav"));
    double full = RecordHeard(0.8).Rms();
    ASSERT_GT(full, 1000);
    player.Send("vol set 30");
    for (const char* next : {"tone440.wav", "long.wav"}) {
        player.Send("stop");
        StartPlaying(player, Uri(next));
        // Each newly started stream must report the volume set before it.
        EXPECT_EQ(player.Query("vol get"), "30") << next;
        EXPECT_LT(RecordSink(0.8).Rms(), full * 0.5) << next;
    }
}

// libVLC crashes on a later load after playing a location without a scheme; the player
// refuses such a location and reports it as failed, as it does a missing file.
TEST_F(PlaybackTest, LocationWithoutSchemeFailsWithoutHarm) {
    // Four locations with no scheme: empty, an absolute path, a bare file name, and ":file".
    for (const std::string& location : {std::string(""), TestMedia::Get().folder + "/tone440.wav",
                                        std::string("tone440.wav"), std::string(":file")}) {
        player.Send("load_path " + location);
        EXPECT_EQ(player.Query("parsed"), "0") << location;
        player.Send("do_parse");
        // parsed changes from 0 to 2 straight after do_parse, without polling.
        EXPECT_EQ(player.Query("parsed"), "2") << location;
        EXPECT_EQ(player.Query("is_parsed"), "0") << location;
        EXPECT_EQ(player.Query("len"), "-1") << location;
        player.Send("play");
        EXPECT_EQ(player.PollUntil("is_error", "1", kStartMs), "1") << location;
        EXPECT_EQ(player.Query("get_state"), "7") << location;
    }
    // A proper load after the refused ones shows that the player still plays.
    StartPlaying(player, Uri("tone440.wav"));
    EXPECT_EQ(player.Query("is_error"), "0");
    EXPECT_NEAR(RecordHeard(0.8).Frequency(), 440, 22);
    // A player in a good state exits with code 0.
    EXPECT_EQ(player.Quit(), 0);
}

TEST_F(PlaybackTest, ChannelAndTrackCommandsReachLibVlc) {
    StartPlaying(player, Uri("long.wav"));
    EXPECT_EQ(player.Query("channel get"), "1");  // stereo
    player.Send("channel set 3");                 // left
    EXPECT_EQ(player.Query("channel get"), "3");
    EXPECT_EQ(player.Query("track count"), "2");  // "disable" and the one audio track
    std::string track = player.Query("track get");
    ASSERT_NE(track, "-1");
    // Setting track -1 drops the audio, and an RMS below 100 counts as silence.
    player.Send("track set -1");
    EXPECT_EQ(player.Query("track get"), "-1");
    EXPECT_LT(RecordSink(0.8).Rms(), 100);
    player.Send("track set " + track);
    // Polled because selecting the track again can take effect after a delay.
    EXPECT_EQ(player.PollUntil("track get", track, kStartMs), track);
    EXPECT_NEAR(RecordHeard(0.8).Frequency(), 440, 22);
}

TEST_F(PlaybackTest, EndedFlagStaysAcrossLoadUntilReset) {
    player.Send("load_path " + Uri("short.wav"));
    player.Send("play");
    // The 1 s file is given 10 s so that a slow start still reaches its end.
    ASSERT_EQ(player.PollUntil("is_media_ended", "1", 10000), "1");
    EXPECT_EQ(player.Query("get_state"), "6");
    player.Send("load_path " + Uri("tone440.wav"));
    // The ended flag survives loading the next file and is cleared only by is_media_ended_reset.
    EXPECT_EQ(player.Query("is_media_ended"), "1");
    player.Send("is_media_ended_reset");
    EXPECT_EQ(player.Query("is_media_ended"), "0");
}

TEST_F(PlaybackTest, ParseReportsLengthTracksAndTags) {
    struct Case {
        const char* file;
        const char* length;
        std::vector<std::string> tracks;
        const char* title;
        const char* artist;
    } cases[] = {
        {"tone440.wav", "6000", {"1", "audio 2 44100"}, "tone440.wav", ""},  // name as title
        {"tone1000.ogg", "6000", {"1", "audio 1 48000"}, "Test Title", "Test Artist"},
    };
    for (const Case& c : cases) {
        player.Send("load_path " + Uri(c.file));
        EXPECT_EQ(player.Query("is_parsed"), "0");
        player.Send("do_parse");
        ASSERT_EQ(player.PollUntil("is_parsed", "1", kStartMs), "1") << c.file;
        // After a completed parse, parsed reports 4.
        EXPECT_EQ(player.Query("parsed"), "4");
        EXPECT_EQ(player.Query("len"), c.length);
        // type is expected to give the same value as len.
        EXPECT_EQ(player.Query("type"), c.length);
        // The first line is the track count, then one line for each track.
        EXPECT_EQ(player.QueryBlock("get_media_track_params"), c.tracks) << c.file;
        EXPECT_EQ(player.Query("audio_count"), "1");
        EXPECT_EQ(player.Query("video_count"), "0");
        std::vector<std::string> info = player.QueryBlock("get_info");
        ASSERT_EQ(info.size(), 27u);
        EXPECT_EQ(info[1], c.title);
        EXPECT_EQ(info[2], c.artist);
        EXPECT_EQ(player.Query("get_info_changed"), "0") << "cleared by get_info";
    }
    EXPECT_EQ(player.Query("is_error"), "0");
}

TEST_F(PlaybackTest, MissingFileRaisesTheErrorFlagUntilTheNextLoad) {
    player.Send("load_path " + Uri("missing.wav"));
    player.Send("do_parse");
    // The failed parse shows in parsed, but is_error stays 0 until play is sent.
    EXPECT_EQ(player.PollUntil("parsed", "2", kStartMs), "2");
    EXPECT_EQ(player.Query("is_parsed"), "0");
    EXPECT_EQ(player.Query("is_error"), "0");
    player.Send("play");
    EXPECT_EQ(player.PollUntil("is_error", "1", kStartMs), "1");
    player.Send("load_path " + Uri("tone440.wav"));
    EXPECT_EQ(player.Query("is_error"), "0");
}

TEST_F(PlaybackTest, TextFileHasNoAudioAndEndsAtOnce) {
    player.Send("load_path " + Uri("text.txt"));
    player.Send("do_parse");
    // Polls until parsed leaves 0, then expects 4, the same value as a completed parse of audio.
    ASSERT_EQ(player.PollUntil(
                  "parsed", [](const std::string& r) { return r != "0"; }, kStartMs),
              "4");
    EXPECT_EQ(player.Query("audio_count"), "0");
    // Only the count line, 0, with no track lines after it.
    EXPECT_EQ(player.QueryBlock("get_media_track_params"), std::vector<std::string>{"0"});
    player.Send("play");
    EXPECT_EQ(player.PollUntil("is_media_ended", "1", kStartMs), "1");
    EXPECT_EQ(player.Query("help"), "NAH!");
}

TEST_F(PlaybackTest, OptionsApplyToTheNextLoadOnly) {
    player.Send("set_path_opt :start-time=2 :no-sub-autodetect-file");
    StartPlaying(player, Uri("tone440.wav"));
    // Starting at 2 s puts the position at 2000 ms or later; 1900 leaves a margin.
    EXPECT_GE(std::atoll(player.Query("time get").c_str()), 1900);
    StartPlaying(player, Uri("tone440.wav"));
    // The second load gets no options, so it starts near 0; 1500 allows for the time spent
    // starting.
    EXPECT_LT(std::atoll(player.Query("time get").c_str()), 1500);
}

TEST_F(PlaybackTest, CommandWordsIgnoreLetterCase) {
    player.Send("LOAD_PATH " + Uri("long.wav"));
    player.Send("play ");  // has an argument: ignored
    // Nothing has played yet, so the state is still 0.
    EXPECT_EQ(player.Query("get_state"), "0");
    player.Send("Play");
    EXPECT_EQ(player.PollUntil("GET_STATE", "3", kStartMs), "3");
    // Both the command word and its first argument word are accepted in upper case here.
    player.Send("TIME SET 20000");
    EXPECT_GE(
        std::atoll(player
                       .PollUntil(
                           "time get",
                           [](const std::string& r) { return std::atoll(r.c_str()) >= 20000; },
                           kStartMs)
                       .c_str()),
        20000);
    player.Send("STOP");
    EXPECT_EQ(player.PollUntil("get_state", "5", kStartMs), "5");
}

}  // namespace
}  // namespace playertest
