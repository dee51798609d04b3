// Draws the panel's two pictures into a directory: the radio's front (TELVARadioPanel.png) and
// the display font's glyph sheet (TELVA-2_5x7_alpha.png). Run by the build.
//   make_panel_pictures OUTPUT_DIRECTORY
#include <SFML/Graphics/Image.hpp>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "panel/PanelCharacterMap.h"
#include "panel/PanelLayout.h"
#include "panel_glyphs.h"

namespace {

constexpr int kDot = 2;       // pixels per glyph dot on the sheet
constexpr int kGlyphTop = 1;  // the 7 dot rows sit one pixel below the cell's top
constexpr int kSheetWidth = 1 + 12 * 10;
constexpr int kSheetHeight = 419 + 16 + 2;

// Index of kPanelGlyphs by character, built once on first use; a character listed twice keeps its
// last glyph.
const std::map<wchar_t, const Glyph*>& GlyphsByCharacter() {
    static const std::map<wchar_t, const Glyph*> glyphs = [] {
        std::map<wchar_t, const Glyph*> byCharacter;
        for (const Glyph& glyph : kPanelGlyphs) byCharacter[glyph.character] = &glyph;
        return byCharacter;
    }();
    return glyphs;
}

// Fills a rectangle and skips pixels outside the image, so shapes may extend past the edges; a
// zero or negative size draws nothing.
void FillRect(sf::Image& image, int left, int top, int width, int height, sf::Color color) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int>(image.getSize().x) &&
                y < static_cast<int>(image.getSize().y))
                image.setPixel(x, y, color);
}

// Each glyph is 7 rows of 5 columns, and a '#' marks a lit dot drawn as a dot-by-dot square. For
// example, with dot 2 the dot at column 3, row 1 fills 2x2 pixels at left+6, top+2.
void DrawGlyph(sf::Image& image, const Glyph& glyph, int left, int top, int dot, sf::Color color) {
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            if (glyph.rows[row][column] == '#')
                FillRect(image, left + column * dot, top + row * dot, dot, dot, color);
}

// A label in the display font, `dot` pixels per dot and one dot between characters, centred.
void DrawLabel(sf::Image& image, const std::string& text, int centreX, int centreY, int dot,
               sf::Color color) {
    // Each character takes 5 dots plus a one-dot gap (6 dots), and the trailing gap is dropped.
    // For "PLAY" at dot 1 this gives 4*6-1 = 23 pixels, so drawing starts 11 pixels left of the
    // centre.
    const int width = static_cast<int>(text.size()) * 6 * dot - dot;
    int x = centreX - width / 2;
    // Integer division: at dot 1 the top is 3 pixels above centreY, at dot 2 it is 7.
    const int y = centreY - 7 * dot / 2;
    for (char c : text) {
        // A character with no glyph is not drawn but still advances, leaving a blank cell.
        auto found = GlyphsByCharacter().find(static_cast<wchar_t>(c));
        if (found != GlyphsByCharacter().end()) DrawGlyph(image, *found->second, x, y, dot, color);
        x += 6 * dot;
    }
}

// Tests whether (x, y) lies in the half-open rectangle with corners rounded to radius. Each
// coordinate is clamped into the rectangle shrunk by radius, and the point counts if it lies
// within radius of that clamped point. Example: left=top=1, radius=14, point (1,1) gives centre
// (15,15) and 14*14+14*14 = 392 > 196, so it is outside.
bool InsideRoundedRect(int x, int y, int left, int top, int right, int bottom, int radius) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    int cx = x < left + radius ? left + radius : (x >= right - radius ? right - radius - 1 : x);
    int cy = y < top + radius ? top + radius : (y >= bottom - radius ? bottom - radius - 1 : y);
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Draws each cell of PanelCharacterMap in white on a transparent sheet at the cell's position,
// kGlyphTop lower. It returns false without writing the file as soon as a cell's character has no
// glyph.
bool MakeFontSheet(const std::string& path) {
    sf::Image sheet;
    sheet.create(kSheetWidth, kSheetHeight, sf::Color::Transparent);
    for (const auto& cell : PanelCharacterMap::Cells()) {
        auto found = GlyphsByCharacter().find(cell.character);
        if (found == GlyphsByCharacter().end()) {
            std::fprintf(stderr, "no glyph for character U+%04X\n",
                         static_cast<unsigned>(cell.character));
            return false;
        }
        DrawGlyph(sheet, *found->second, cell.left, cell.top + kGlyphTop, kDot, sf::Color::White);
    }
    return sheet.saveToFile(path);
}

bool MakePanelPicture(const std::string& path) {
    using namespace PanelLayout;
    // The image starts in the layout's key colour, so pixels outside both rounded rectangles keep
    // it.
    const sf::Color key(kColorKeyR, kColorKeyG, kColorKeyB);
    const sf::Color body(46, 48, 54), rim(96, 99, 108), shadow(24, 25, 28);
    sf::Image panel;
    panel.create(kWidth, kHeight, key);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The rim goes down first and the body is painted over it, 2 pixels further in,
            // leaving a 2-pixel rim band along the straight edges.
            if (InsideRoundedRect(x, y, 1, 1, kWidth - 1, kHeight - 1, 14))
                panel.setPixel(x, y, rim);
            if (InsideRoundedRect(x, y, 3, 3, kWidth - 3, kHeight - 3, 12))
                panel.setPixel(x, y, body);
        }
    DrawLabel(panel, "WAVORY", 40, 8, 1, sf::Color(205, 208, 214));

    // The display window: a dark frame around the lit glass, the two rows and the light slots.
    FillRect(panel, 14, 16, 242, 72, shadow);
    // The glass sits 3 pixels inside the shadow frame on every side: 236x66 within 242x72.
    FillRect(panel, 17, 19, 236, 66, sf::Color(150, 176, 104));
    for (const Light& light : kLights)
        FillRect(panel, static_cast<int>(light.left), static_cast<int>(light.top),
                 static_cast<int>(light.width), static_cast<int>(light.height),
                 sf::Color(104, 124, 74));
    DrawLabel(panel, "PLAY", 58, 78, 1, sf::Color(70, 86, 50));
    DrawLabel(panel, "ST", 114, 78, 1, sf::Color(70, 86, 50));

    for (const Button& button : kButtons) {
        // A shadow square, then a lighter square one pixel smaller at the same corner, so shadow
        // shows on the right and bottom. A dark face inset one pixel then leaves a one-pixel light
        // edge on the top and left.
        FillRect(panel, button.left, button.top, kButtonSize, kButtonSize, shadow);
        FillRect(panel, button.left, button.top, kButtonSize - 1, kButtonSize - 1,
                 sf::Color(132, 136, 146));
        FillRect(panel, button.left + 1, button.top + 1, kButtonSize - 2, kButtonSize - 2,
                 sf::Color(72, 75, 84));
        // A single-character label is drawn at double dot size; longer labels at one pixel per
        // dot.
        int dot = std::strlen(button.label) == 1 ? 2 : 1;
        DrawLabel(panel, button.label, button.left + kButtonSize / 2, button.top + kButtonSize / 2,
                  dot, sf::Color(236, 238, 242));
    }
    return panel.saveToFile(path);
}

}  // namespace

// Returns 2 on wrong usage, 1 if either picture fails, and 0 on success; the font sheet is written
// first, and if it fails the panel picture is not drawn.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_panel_pictures OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    if (!MakeFontSheet(directory + "/TELVA-2_5x7_alpha.png")) return 1;
    if (!MakePanelPicture(directory + "/TELVARadioPanel.png")) return 1;
    return 0;
}
