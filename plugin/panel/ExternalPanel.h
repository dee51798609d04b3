// The panel window: a picture of the radio's front with the two display rows, three lights and
// fifteen buttons that press the radio's keys. It floats freely (dragged by any point that is
// not a button) or sits beside the simulator's menu window. Drawing is SFML's, in a window of
// the system's own when a display exists; without one the window still takes clicks.
#pragma once
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <array>
#include <memory>
#include <string>

#include "config/HWNDWrapper.h"
#include "radio/KeyInput.h"
#include "radio/PanelLights.h"

namespace sf {
class RenderTarget;
class RenderWindow;
}  // namespace sf

class SfmlErrorLog;

class ExternalPanel : public HWNDWrapper, public PanelLights {
public:
    struct Clickable {
        platform::Rect rect;  // left, top, right, bottom: right and bottom are outside
        KeyCode key = 0;
    };
    struct LED {
        bool on = false;
        sf::FloatRect rect;
        sf::Color color;
    };

    ExternalPanel();
    ~ExternalPanel() override;

    platform::LResult WndProc(platform::WindowHandle hwnd, unsigned message,
                              platform::WParam wParam, platform::LParam lParam) override;
    void OnAfterCreate() override;

    static HWNDSize GetPanelSize();
    void SetOMSIMenuHandle(platform::WindowHandle window) { omsiMenuHandle = window; }
    // Shown from the next redraw on.
    void SetRowText(int row, const std::wstring& text);
    // An index of 3 or more is ignored.
    void SetLED(int index, bool on) override;
    void SetModeName(const std::wstring& name) override { modeName = name; }
    void EnableTransparency();
    // Places, shows or hides the panel beside the simulator's menu window.
    void UpdatePanelPos();
    // The first button whose rectangle holds the point (client coordinates); -1 for none.
    int GetClickableAreaIndex(platform::Point point) const;
    // Takes the mouse position (client coordinates), remembers the button under it and shows
    // the hand cursor over a button, the arrow elsewhere.
    void UpdateClickableAreaIndex(platform::Point point);

    bool IsLEDOn(int index) const { return index >= 0 && index < 3 && leds[index].on; }
    // Draws the whole panel as one redraw does.
    void DrawFrame(sf::RenderTarget& target) const;
    // Saves the current frame as a PNG picture; false without a display or when writing fails.
    bool SaveFrame(const std::string& path) const;

private:
    void LoadPictures();
    void CreateRenderWindow();
    void Redraw();
    void ShapeOutline();
    void SendKeyToRadio(KeyCode key);
    // The system window follows the panel window's place and visibility.
    void FollowPanelWindow();
    void PumpWindowEvents();
    // Asks the panel window what a point of the system window (client coordinates) is.
    platform::LResult HitTest(int clientX, int clientY);
    // Answers PanelQuery::kState.
    platform::LResult AnswerStateQuery(platform::WParam capacity, platform::LParam buffer) const;
    platform::Point ScreenToClient(platform::Point point) const;

    platform::WindowHandle omsiMenuHandle = 0;
    bool transparencyEnabled = false;
    int buttonSize = 35;
    std::array<Clickable, 15> areas;
    int hoverIndex = -1;
    std::array<std::wstring, 2> rowTexts;
    sf::Color colorKey;
    // The font, the rows, the picture, the cursors and the render window live on the graphics
    // card, which SFML reaches only through a display: made in OnAfterCreate when one exists.
    struct Graphics;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<SfmlErrorLog> errorLog;
    platform::WindowHandle renderSurface = 0;
    std::uintptr_t timerHandle = 0;
    unsigned timerId = 1;
    unsigned timerInterval = 40;
    std::array<LED, 3> leds;
    std::wstring modeName;

    // Dragging the free panel: where in the panel it was grabbed, while the button is down.
    bool dragging = false;
    platform::Point grabOffset{};
    int pumpHook = 0;
};
