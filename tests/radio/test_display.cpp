/*
 * Checks the radio's display pieces as time is moved by hand: the LCD's 20-character rows, the
 * wrapping SimpleMenu, the one-shot ClockWrapper and the TextScroller's window. Time moves only
 * when a test advances its FakeClock, so each half-second step of the scroller and each tick point
 * of the clock falls on an exact millisecond. The LCD tests read rows back through CopyRow into a
 * 21-character buffer, as the radio tests do for both rows.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <vector>

#include "FakeClock.h"
#include "radio/LCD.h"
#include "radio/SimpleMenu.h"
#include "radio/TextScroller.h"

namespace {

std::wstring Copied(LCD& lcd, int row) {
    wchar_t buffer[21];
    // Filling the buffer with '#' makes any cell that CopyRow leaves unwritten show up in the
    // result. Index 20 must hold the terminator, so every copy is exactly 20 characters.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    lcd.CopyRow(row, buffer);
    EXPECT_EQ(buffer[20], L'\0');
    return std::wstring(buffer);
}

TEST(LCD, CopyRowCutsOrPadsToTwentyCharacters) {
    struct Case {
        std::wstring written;
        std::wstring published;
    };
    // Each case writes only to row 1. A 25-character text loses its last five, and a shorter one
    // is padded with spaces. Row 0, never written, still copies as 20 spaces.
    const std::vector<Case> cases = {
        {L"ABCDEFGHIJKLMNOPQRSTUVWXY", L"ABCDEFGHIJKLMNOPQRST"},
        {L"ABC", L"ABC                 "},
        {L"", L"                    "},
        {L"EXACTLY TWENTY CHARS", L"EXACTLY TWENTY CHARS"},
    };
    for (const Case& c : cases) {
        LCD lcd;
        lcd.AccessRow(1) << c.written;
        EXPECT_EQ(Copied(lcd, 1), c.published) << c.written;
        EXPECT_EQ(Copied(lcd, 0), std::wstring(20, L' '));
    }
}

TEST(LCD, RowsAreComposedAnewAfterClearing) {
    LCD lcd;
    lcd.AccessRow(0) << L"OLD";
    Copied(lcd, 0);  // pads the row itself
    // The row is cleared before it is composed, so the padded OLD left by the copy leaves no trace
    // in the new text.
    lcd.ClearRow(0);
    // std::setw(2) prints the 7 as ' 7', so the row reads 'VOLUME ' + ' 7' + ' ' + '12', which is
    // 12 characters, padded with eight spaces.
    lcd.AccessRow(0) << L"VOLUME " << std::setw(2) << 7 << L" " << 12;
    EXPECT_EQ(Copied(lcd, 0), L"VOLUME  7 12        ");
    lcd.AccessRow(1) << L"X";
    lcd.ClearAllRows();
    // GetRowText gives the composed text without padding, so a cleared row reads as empty and not
    // as 20 spaces.
    EXPECT_EQ(lcd.GetRowText(0), L"");
    EXPECT_EQ(lcd.GetRowText(1), L"");
}

TEST(SimpleMenu, WrapsAtBothEnds) {
    SimpleMenu menu;
    for (auto item : {L"A", L"B", L"C"}) menu.AddItem(item);
    // From index 0, MovePrev wraps to the last item, index 2.
    menu.MovePrev();
    EXPECT_EQ(menu.GetCurrentString(), L"C");
    // Three steps from index 2 visit 0, 1 and 2 and end where they began.
    for (int i = 0; i < 3; ++i) menu.MoveNext();
    EXPECT_EQ(menu.GetCurrentIndex(), 2);
    menu.MoveNext();
    EXPECT_EQ(menu.GetCurrentString(), L"A");

    SimpleMenu copy;
    copy.AddItems(menu);
    // Appending a menu to itself doubles it once, from 3 items to 6.
    copy.AddItems(copy);
    EXPECT_EQ(copy.GetItems().size(), 6u);
    // The copy's cursor is still at 0, so MovePrev wraps to the last of the six, index 5.
    copy.MovePrev();
    EXPECT_EQ(copy.GetCurrentIndex(), 5);
    copy.ClearItems();
    EXPECT_EQ(copy.GetCurrentString(), L"");  // the cursor stays, on nothing
    // On an empty menu, MoveNext wraps the cursor to 0.
    copy.MoveNext();
    EXPECT_EQ(copy.GetCurrentIndex(), 0);
}

TEST(ClockWrapper, FiresOnceAfterTheTickPoint) {
    FakeClock clock;
    // A ClockWrapper that was never started fires on its first Tick and on no later one.
    ClockWrapper neverStarted(5.0f);
    EXPECT_TRUE(neverStarted.Tick());
    EXPECT_FALSE(neverStarted.Tick());

    ClockWrapper stopwatch(0.5f);
    stopwatch.Start();
    // 0.5 seconds is 500 ms. At 499 the tick point is not reached and at 500 it is, so the point
    // itself counts as passed.
    clock.Advance(499);
    EXPECT_FALSE(stopwatch.Tick());
    clock.Advance(1);
    EXPECT_TRUE(stopwatch.Tick());
    // Long after firing, Tick stays false: it reports the crossing once, not the state.
    clock.Advance(10000);
    EXPECT_FALSE(stopwatch.Tick());
    // Start begins a new wait from the current time, so the next Tick is false again.
    stopwatch.Start();
    EXPECT_FALSE(stopwatch.Tick());
    // A tick point of zero is passed at once.
    stopwatch.SetTickPoint(0.0f);
    EXPECT_TRUE(stopwatch.Tick());
}

class TextScrollerTest : public ::testing::Test {
protected:
    // One step of the owner: half a second has passed.
    std::wstring Step() {
        // 500 ms is exactly the scroller's step, so each call moves a running, scrollable window
        // by one position.
        clock.Advance(500);
        scroller.Update();
        return scroller.GetScrolledText();
    }

    FakeClock clock;
    TextScroller scroller;
};

TEST_F(TextScrollerTest, LoopingTextMovesOutThenComesBackIn) {
    const std::wstring text = L"ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
    scroller.SetText(text);
    scroller.Start();
    std::vector<std::wstring> expected;
    // Outward phase: the window starts at positions 1 to 25. Near the end, text.substr(pos, 20) is
    // short and gets padded, so position 25 is all 20 spaces.
    for (int pos = 1; pos <= 25; ++pos) {
        std::wstring window = text.substr(pos, 20);
        window.resize(20, L' ');
        expected.push_back(window);
    }
    // Inward phase: the text comes back in from the right. For example, position 1 is 19 spaces
    // and 'A', and position 20 is the first 20 characters.
    for (int pos = 1; pos <= 20; ++pos) {
        expected.push_back(std::wstring(20 - pos, L' ') + text.substr(0, pos));
    }
    expected.push_back(text.substr(0, 20));  // outward phase again, position 0
    expected.push_back(text.substr(1, 20));

    // Before any Update, the window shows the first 20 characters.
    EXPECT_EQ(scroller.GetScrolledText(), text.substr(0, 20));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Step(), expected[i]) << "step " << i + 1;
    }
    EXPECT_EQ(expected.size(), 25u + 21u + 1u);  // a cycle of n + 21 steps, then one more
}

TEST_F(TextScrollerTest, StepsOnlyWhenHalfASecondHasPassed) {
    scroller.SetText(L"123456789012345678901");
    scroller.Start();
    // 400 ms falls short of a step, and the further 100 ms completes it. Time adds up across
    // Updates since Start and is not measured per call.
    clock.Advance(400);
    scroller.Update();
    EXPECT_EQ(scroller.GetScrolledText(), L"12345678901234567890");
    clock.Advance(100);
    scroller.Update();
    EXPECT_EQ(scroller.GetScrolledText(), L"23456789012345678901");
}

TEST_F(TextScrollerTest, TextThatFitsNeverScrolls) {
    scroller.SetText(L"TWENTY CHARACTERS OK");
    scroller.Start();
    EXPECT_FALSE(scroller.IsScrollable());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Step(), L"TWENTY CHARACTERS OK");
    // Text of 20 characters or fewer comes back exactly as set, and SetText takes effect without a
    // new Start.
    scroller.SetText(L"SHORT");
    EXPECT_EQ(Step(), L"SHORT");  // unpadded
}

TEST_F(TextScrollerTest, WithoutLoopStopsOnABlankWindow) {
    scroller.SetText(L"ABCDEFGHIJKLMNOPQRSTUV");  // 22 characters
    scroller.SetLoop(false);
    scroller.Start();
    // After 22 steps the window starts past the last of the 22 characters and shows only padding.
    for (int i = 0; i < 22; ++i) Step();
    EXPECT_EQ(scroller.GetScrolledText(), std::wstring(20, L' '));
    EXPECT_TRUE(scroller.IsScrolledToEnd());
    // Without looping, the step after the end stops the scroller, and the blank window stays.
    Step();
    EXPECT_FALSE(scroller.IsRunning());
    EXPECT_EQ(Step(), std::wstring(20, L' '));
}

TEST_F(TextScrollerTest, TextReplacedEveryTickNeverMoves) {
    const std::wstring text = L"A TEXT THAT IS LONGER THAN THE ROW";
    scroller.Start();
    // SetText every 100 ms, even with the same text, restarts the wait. The 500 ms never pass
    // between two steps, so the window stays at the start.
    for (int i = 0; i < 20; ++i) {
        clock.Advance(100);
        scroller.SetText(text);
        scroller.Update();
        EXPECT_EQ(scroller.GetScrolledText(), text.substr(0, 20));
    }
}

}  // namespace
