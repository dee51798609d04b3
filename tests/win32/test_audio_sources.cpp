// Capture devices on Windows: the wave-in list, and how the player's libVLC opens one.
#include <gtest/gtest.h>

#include "platform/audio_sources.h"

TEST(AudioSourcesWin32, DeviceOpensThroughDirectShowAudioOnly) {
    platform::CaptureMedia media = platform::CaptureMediaFor("Line In (Realtek Audio)");
    EXPECT_EQ(media.location, "dshow://");
    EXPECT_EQ(media.options,
              ":dshow-vdev=none :dshow-adev=Line In (Realtek Audio) :live-caching=50");
}

TEST(AudioSourcesWin32, ListedDevicesHaveNames) {
    for (const platform::AudioSource& source : platform::ListAudioSources()) {
        EXPECT_FALSE(source.name.empty());
        EXPECT_EQ(source.description, source.name);
    }
}
