#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "host/WavoryPlugin.h"

// Two simulators started in the same second seed the C library's generator alike; the
// mutex name must not follow that seed.
TEST(MutexName, DoesNotFollowTheProcessSeed) {
    std::srand(12345);
    std::string first = WavoryPlugin::DrawMutexName();
    std::srand(12345);
    std::string second = WavoryPlugin::DrawMutexName();
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-Za-z]{10}"))) << name;
    }
}
