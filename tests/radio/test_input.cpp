/*
 * Drives number entry. Input collects digit keys up to a maximum length and ends on Enter or
 * Cancel. InputResult then cuts fields out of the digits from the left or the right. The file also
 * checks key names and how KeyInputSource tells a new press from an event number written again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "radio/Input.h"
#include "radio/KeyInput.h"

namespace {

// Builds an enabled Input of the given length and feeds it the keys. The digit keys are the codes
// 0 to 9.
Input Typed(int maxLength, std::vector<KeyCode> keys) {
    Input input;
    input.SetMaxLen(maxLength);
    input.Enable(true);
    for (KeyCode key : keys) input.HandleKey(key);
    return input;
}

TEST(Input, KeepsTheLastDigitsTyped) {
    // With room for three, each digit past the third pushes the oldest one out, so 1 to 6 leaves
    // 456.
    Input input = Typed(3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(input.GetDigits(), "456");
    EXPECT_FALSE(input.IsDone());
    input.HandleKey(Key::F1);  // ignored
    input.HandleKey(Key::Enter);
    EXPECT_TRUE(input.IsDone());
    EXPECT_EQ(input.GetResult().GetInt(0, -1, false), 456);
}

TEST(Input, CancelAbortsAndClearKeepsItEnabled) {
    Input input = Typed(5, {4, 2, Key::Cancel});
    EXPECT_TRUE(input.IsAborted());
    input.Clear();
    EXPECT_EQ(input.GetDigits(), "");
    EXPECT_FALSE(input.IsAborted());
    EXPECT_TRUE(input.IsEnabled());
}

TEST(InputResult, ReadsFieldsFromTheLeftOrRight) {
    struct Case {
        std::string digits;
        int width, position, count;
        bool alignRight;
        std::string text;
        int value;
    };
    // Right alignment puts the digits against the right of a field of the given width, so '305' in
    // width 4 is ' 305'. Positions 0 and 1 then give only '3', and positions 2 and 3 give '05'. A
    // count of -1 takes the rest, and digits longer than the width come back whole.
    const std::vector<Case> cases = {
        {"007", 5, 0, -1, false, "007", 7},     {"", 5, 0, -1, false, "", 0},
        {"7", 3, 0, -1, true, "7", 7},          {"305", 4, 0, 2, true, "3", 3},
        {"305", 4, 2, 2, true, "05", 5},        {"12345", 5, 1, 2, false, "23", 23},
        {"12", 5, 4, 3, false, "", 0},  // past the end
        {"1234", 2, 0, -1, true, "1234", 1234},
    };
    for (const Case& c : cases) {
        InputResult result(c.digits, c.width);
        EXPECT_EQ(result.GetStr(c.position, c.count, c.alignRight), c.text) << c.digits;
        EXPECT_EQ(result.GetInt(c.position, c.count, c.alignRight), c.value) << c.digits;
    }
}

TEST(KeyStr, NamesEveryKeyAndNothingElse) {
    const std::vector<std::string> names = {"Num0",   "Num1",  "Num2", "Num3", "Num4",
                                            "Num5",   "Num6",  "Num7", "Num8", "Num9",
                                            "Cancel", "Enter", "F1",   "F2",   "F3 / SRC"};
    // Codes 0 to 14 are named in the order of the list, so code 13 is F2.
    for (KeyCode code = 0; code < 15; ++code) EXPECT_EQ(Generic::KeyStr(code), names[code]);
    EXPECT_EQ(Generic::KeyStr(15), "");
    EXPECT_EQ(Generic::KeyStr(-1), "");
}

TEST(KeyInputSource, APressIsANewEventNumber) {
    KeyInputSource source;
    EXPECT_FALSE(source.IsKeyEventRandomChanged());
    source.SetKeyPressed(Key::Enter);
    source.SetKeyEventRandom(12345);  // never drawn: draws are below 9999
    EXPECT_TRUE(source.IsKeyEventRandomChanged());
    // Sync records the current number, so writing it again is not a press. SendKey sets the key
    // and counts as a new event.
    source.SyncKeyEventRandom();
    source.SetKeyEventRandom(12345);  // written again every frame: no press
    EXPECT_FALSE(source.IsKeyEventRandomChanged());
    source.SendKey(Key::F2);
    EXPECT_TRUE(source.IsKeyEventRandomChanged());
    EXPECT_EQ(source.GetKeyPressed(), Key::F2);
}

}  // namespace
