// Where things are on the panel picture: its size, the display rows, the buttons and the
// indicator lights. Shared by the panel window, the picture generator and the stand-in.
#pragma once
#include <array>
#include <cstdint>

namespace PanelLayout {

constexpr int kWidth = 393;
constexpr int kHeight = 138;

// Top-left corners of display rows 0 and 1.
constexpr int kRowX = 25;
constexpr std::array<int, 2> kRowY = {27, 50};
constexpr int kRowLength = 20;

constexpr int kButtonSize = 35;

struct Button {
    int left, top;
    std::int32_t key;   // the key's code, which also names it (radio/KeyInput.h)
    const char* label;  // printed on the key in the picture
};

// In hit-test order: the first whose rectangle holds a point wins.
constexpr std::array<Button, 15> kButtons = {{
    {263, 12, 1, "1"},
    {305, 12, 2, "2"},
    {347, 12, 3, "3"},
    {263, 51, 4, "4"},
    {305, 51, 5, "5"},
    {347, 51, 6, "6"},
    {263, 91, 7, "7"},
    {305, 91, 8, "8"},
    {347, 91, 9, "9"},
    {223, 91, 0, "0"},
    {177, 91, 11, "ENT"},
    {136, 91, 10, "C"},
    {94, 91, 14, "SRC"},
    {52, 91, 13, "F2"},
    {11, 91, 12, "F1"},
}};

struct Light {
    float left, top, width, height;
    std::uint8_t r, g, b, a;
};

// 0 playing, 1 stereo, 2 multi-channel; 1 and 2 share a spot, 2 drawn over 1.
constexpr std::array<Light, 3> kLights = {{
    {25, 76, 17, 3, 255, 175, 0, 255},
    {87, 76, 17, 3, 0, 255, 0, 255},
    {87, 76, 17, 3, 0, 191, 255, 255},
}};

// Pixels of this colour are outside the panel.
constexpr std::uint8_t kColorKeyR = 255, kColorKeyG = 0, kColorKeyB = 255;

}  // namespace PanelLayout
