/*
 * Checks the bitmap font and its text drawing against the generated glyph sheet. Each test builds
 * a BitmapFont, draws one row at (25, 27) on a white 393 × 138 render texture and reads the pixels
 * back. It then compares them cell by cell with CellDifference or counts the black pixels. The
 * cases cover the character map's uniqueness, each character's cell, empty text, redefinition,
 * unknown characters, cells past the sheet's edges and a missing sheet.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include "PanelPixels.h"
#include "panel/BitmapFont.h"
#include "panel/BitmapText.h"
#include "panel/PanelCharacterMap.h"

namespace {

// Top-left corner of the drawn row; the character at place n is checked at kRowX + 11 × n, a
// 10-pixel cell plus a 1-pixel gap.
constexpr int kRowX = 25, kRowY = 27;

// Set up the way the panel's character map describes it; a failed sheet load is recorded as a test
// failure, not an abort, so the caller still gets a font.
BitmapFont PanelFont() {
    BitmapFont font;
    EXPECT_TRUE(font.LoadFromFile(FontSheetPath()));
    font.DefineGap(PanelCharacterMap::kGap);
    font.DefineCharacterSize({PanelCharacterMap::kCellWidth, PanelCharacterMap::kCellHeight});
    for (const auto& cell : PanelCharacterMap::Cells())
        font.DefineCharacter(cell.character, {cell.left, cell.top});
    return font;
}

// The text drawn at (25, 27) on a white 393 × 138 frame.
sf::Image Draw(const BitmapFont& font, const sf::String& text) {
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(393, 138));
    target.clear(sf::Color::White);
    BitmapText row;
    row.SetFont(font);
    row.SetPosition({kRowX, kRowY});
    row.SetText(text);
    target.draw(row);
    target.display();
    return target.getTexture().copyToImage();
}

// Only exactly black pixels count, so the white background and any other colour are ignored and
// zero means nothing was inked.
int BlackPixels(const sf::Image& image) {
    int count = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x)
            if (SameColor(image.getPixel(x, y), sf::Color::Black)) ++count;
    return count;
}

TEST(PanelCharacterMap, HasTheSheetsCellsOncePerCharacter) {
    const auto& cells = PanelCharacterMap::Cells();
    // The map must hold 113 cells; counting per character then reports any duplicate with its code
    // point in hex.
    EXPECT_EQ(cells.size(), 113u);
    std::map<wchar_t, int> seen;
    for (const auto& cell : cells) ++seen[cell.character];
    for (const auto& [character, count] : seen)
        EXPECT_EQ(count, 1) << "U+" << std::hex << int(character);
}

struct CellCase {
    const wchar_t* text;
    int index;  // the character's place in the row
    int cellLeft, cellTop;
};

TEST(BitmapText, DrawsEachCharacterFromItsCell) {
    sf::Image sheet;
    ASSERT_TRUE(sheet.loadFromFile(FontSheetPath()));
    BitmapFont font = PanelFont();
    // '@' and '#' both expect cell (85, 295), and the space in "9 ." is checked as well, so blank
    // cells must match too.
    const CellCase cases[] = {
        {L"AB", 0, 1, 1},      {L"AB", 1, 13, 1},   {L"@", 0, 85, 295},  {L"Ó", 0, 49, 419},
        {L"ó", 0, 97, 377},    {L"x_", 1, 25, 88},  {L"ÄÖÜ", 2, 73, 85}, {L"äöüß", 3, 73, 148},
        {L"ĄąŁł", 2, 97, 356}, {L"Żż", 1, 73, 356}, {L"#", 0, 85, 295},  {L"9 .", 1, 73, 64},
        {L"«»", 1, 85, 211},   {L"€", 0, 49, 295},  {L"[]", 1, 49, 316},
    };
    for (const auto& c : cases) {
        sf::Image frame = Draw(font, sf::String(c.text));
        // For example, index 2 of "ÄÖÜ" is checked at x = 25 + 2 × 11 = 47.
        int x = kRowX + c.index * 11;
        EXPECT_EQ(CellDifference(frame, x, kRowY, sheet, c.cellLeft, c.cellTop), "")
            << "character " << c.index << " of the text";
    }
}

TEST(BitmapText, AnEmptyTextDrawsNothing) { EXPECT_EQ(BlackPixels(Draw(PanelFont(), "")), 0); }

TEST(BitmapFont, DefiningACharacterTwiceKeepsTheLastCell) {
    sf::Image sheet;
    ASSERT_TRUE(sheet.loadFromFile(FontSheetPath()));
    BitmapFont font = PanelFont();
    font.DefineCharacter(L'A', {13, 1});
    // The rectangle is the last defined top-left with the 10 × 16 character size.
    EXPECT_EQ(font.GetCharacterRect(L'A'), sf::IntRect(13, 1, 10, 16));
    EXPECT_EQ(CellDifference(Draw(font, "A"), kRowX, kRowY, sheet, 13, 1), "");
}

TEST(BitmapFont, WithoutTheFallbackCellUnknownCharactersAreBlankButKeepTheirPlace) {
    sf::Image sheet;
    ASSERT_TRUE(sheet.loadFromFile(FontSheetPath()));
    BitmapFont font;
    ASSERT_TRUE(font.LoadFromFile(FontSheetPath()));
    font.DefineGap(1);
    font.DefineCharacterSize({10, 16});
    font.DefineCharacter(L'A', {1, 1});
    // Only 'A' is defined and there is no '?' cell, so neither '@' nor '#' has a glyph.
    EXPECT_EQ(BlackPixels(Draw(font, "@#")), 0);
    sf::Image frame = Draw(font, "@A");
    // 'A' is still drawn at 25 + 11, so the unknown '@' kept its place; equal black counts show
    // '@' added no ink.
    EXPECT_EQ(CellDifference(frame, kRowX + 11, kRowY, sheet, 1, 1), "");
    EXPECT_EQ(BlackPixels(frame), BlackPixels(Draw(font, "A")));
}

TEST(BitmapText, NeverDrawsFromOutsideTheSheet) {
    // A small sheet that is all ink: a cell reaching past its edges must only show the part
    // that lies on the sheet, and a cell wholly off the sheet nothing.
    sf::Image ink;
    // A 12 × 12 opaque sheet, so every pixel on it counts as ink.
    ink.create(12, 12, sf::Color::White);
    ASSERT_TRUE(ink.saveToFile(::testing::TempDir() + "ink.png"));
    BitmapFont font;
    ASSERT_TRUE(font.LoadFromFile(::testing::TempDir() + "ink.png"));
    font.DefineGap(1);
    font.DefineCharacterSize({10, 16});
    font.DefineCharacter(L'?', {100, 100});
    // A 10 × 16 cell at (6, 6) overlaps the sheet only from (6, 6) to (11, 11), so exactly 6 × 6 =
    // 36 pixels are black, from (25, 27) to (30, 32).
    font.DefineCharacter(L'A', {6, 6});
    // '?' at (100, 100) lies wholly off the 12 × 12 sheet, and '@' is undefined, so neither adds
    // ink.
    EXPECT_EQ(BlackPixels(Draw(font, "?@")), 0);
    sf::Image frame = Draw(font, "A");
    EXPECT_EQ(BlackPixels(frame), 6 * 6);
    EXPECT_TRUE(SameColor(frame.getPixel(kRowX, kRowY), sf::Color::Black));
    EXPECT_TRUE(SameColor(frame.getPixel(kRowX + 5, kRowY + 5), sf::Color::Black));
    EXPECT_FALSE(SameColor(frame.getPixel(kRowX + 6, kRowY), sf::Color::Black));
}

TEST(BitmapFont, AMissingSheetDrawsNothing) {
    BitmapFont font;
    // The load fails, yet defining cells and drawing still work and produce no ink.
    EXPECT_FALSE(font.LoadFromFile("/nonexistent/sheet.png"));
    font.DefineCharacterSize({10, 16});
    font.DefineCharacter(L'?', {85, 295});
    EXPECT_EQ(BlackPixels(Draw(font, "LOAD MAP")), 0);
}

}  // namespace
