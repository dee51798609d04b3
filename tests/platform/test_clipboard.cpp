/*
 * Puts three texts on the system clipboard and reads each back unchanged, the first with
 * multi-byte UTF-8; off Windows it is skipped without DISPLAY.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clipboard.h"

TEST(Clipboard, TextComesBackAsItWasPut) {
#ifndef _WIN32
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
#endif
    for (const std::string text : {"Now playing: Z\xc3\xbcrich \xe2\x99\xaa", "second text", "x"}) {
        ASSERT_TRUE(platform::SetClipboardText(text));
        EXPECT_EQ(platform::GetClipboardText().value_or("<nothing>"), text);
    }
}
