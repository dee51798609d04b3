/*
 * Builds and runs the panel window: the constructor copies the layout's buttons and lights,
 * OnAfterCreate loads the pictures, makes a child surface, the SFML render window and a redraw
 * timer, and the destructor undoes these in reverse. Each frame is drawn from the picture, the two
 * rows and the lit lights, either to the render window on the timer or to an offscreen texture
 * when saved. Mouse messages update the hovered button, and releasing over one sends its key to
 * the active radio. Every graphics step first checks that the Graphics object exists, because
 * without a display or OpenGL none is made.
 */
#include "panel/ExternalPanel.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Context.hpp>
#include <algorithm>

#include "config/Settings.h"
#include "host/Globals.h"
#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "panel/PanelCharacterMap.h"
#include "panel/PanelGraphics.h"
#include "panel/PanelLayout.h"
#include "panel/PanelQuery.h"
#include "panel/SfmlErrorLog.h"
#include "platform/fs.h"
#include "platform/native_window.h"
#include "platform/utf8.h"
#include "platform/window_frame.h"
#include "radio/KeyInput.h"
#include "radio/RadioServices.h"

namespace {

// The toolkit's window id as the platform layer takes it; the toolkit's type is an integer on
// some systems and a pointer on others.
platform::NativeWindow NativeId(sf::WindowHandle handle) { return (platform::NativeWindow)handle; }

constexpr platform::WParam kActive = 1;  // WM_ACTIVATE: the window was activated

std::wstring FilePath(const std::wstring& directory, const wchar_t* name) {
    const wchar_t separator = static_cast<wchar_t>(platform::kPathSeparator);
    return directory + separator + L"wavory_files" + separator + name;
}

// The panel draws through OpenGL. Where none can be had (a graphics driver without it) every
// drawing object would fail on each frame, so the panel then makes none.
bool OpenGLAvailable() {
    sf::Context probe;
    return probe.setActive(true) && probe.getSettings().majorVersion > 0;
}

}  // namespace

// The colour key is kept as a colour so ShapeOutline and DrawFrame can compare and clear with it.
ExternalPanel::ExternalPanel()
    : colorKey(PanelLayout::kColorKeyR, PanelLayout::kColorKeyG, PanelLayout::kColorKeyB) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const auto& button = PanelLayout::kButtons[i];
        // Stored as left, top, right, bottom with right and bottom exclusive, e.g. button "1" at
        // 263,12 covers x 263 to 297 and y 12 to 46.
        areas[i].rect = {button.left, button.top, button.left + buttonSize,
                         button.top + buttonSize};
        areas[i].key = button.key;
    }
    for (std::size_t i = 0; i < leds.size(); ++i) {
        const auto& light = PanelLayout::kLights[i];
        // A FloatRect takes left, top, width and height, unlike the button rectangles.
        leds[i].rect = {light.left, light.top, light.width, light.height};
        leds[i].color = {light.r, light.g, light.b, light.a};
    }
}

ExternalPanel::~ExternalPanel() {
    // The pump hook is removed first so no event pumping reaches the render window while graphics
    // are being released; graphics go before the error log, the reverse of their creation in
    // LoadPictures.
    if (pumpHook) platform::RemovePumpHook(pumpHook);
    graphics.reset();
    errorLog.reset();
    if (!hWnd) return;
    platform::KillTimer(hWnd, timerId);
    platform::SetWindowFrameSaver(hWnd, nullptr);
    // The panel lives as long as the library, so it may outlive the wrapper's table of windows
    // at unload: the window is taken out of the wrapper's hands before it is destroyed.
    platform::SetWindowProc(hWnd, &platform::DefaultWindowProc);
    platform::DestroyWindow(hWnd);
    hWnd = 0;
}

HWNDSize ExternalPanel::GetPanelSize() { return {PanelLayout::kWidth, PanelLayout::kHeight}; }

void ExternalPanel::SetRowText(int row, const std::wstring& text) {
    // Only rows 0 and 1 exist; any other index is ignored.
    if (row != 0 && row != 1) return;
    rowTexts[row] = text;
    // Without graphics the text is only kept; LoadPictures hands the kept texts to the rows once
    // they exist.
    if (graphics) graphics->rows[row].SetText(sf::String(text));
}

void ExternalPanel::SetLED(int index, bool on) {
    if (index >= 0 && index < static_cast<int>(leds.size())) leds[index].on = on;
}

void ExternalPanel::EnableTransparency() {
    transparencyEnabled = true;
    ShapeOutline();
}

void ExternalPanel::OnAfterCreate() {
    // Transparency is switched on before the render window exists, so this first ShapeOutline
    // returns early; CreateRenderWindow shapes the outline again.
    EnableTransparency();
    LoadPictures();
    platform::CreateParams surface;
    surface.className = "STATIC";
    surface.style = platform::WS_CHILD | platform::WS_VISIBLE;
    surface.width = GetSize().w;
    surface.height = GetSize().h;
    surface.parent = hWnd;
    renderSurface = platform::CreateWindow(surface);
    // Without the child surface no render window or timer is made, so the panel is never redrawn.
    if (!renderSurface) return;
    CreateRenderWindow();
    // The timer fires every 40 ms (25 redraws a second), each arriving as WM_TIMER with this id.
    timerHandle = platform::SetTimer(hWnd, timerId, timerInterval, nullptr);
    PutMessage(platform::WM_SIZE, 0, 0);
}

void ExternalPanel::LoadPictures() {
    std::wstring directory = OMSI2Misc::GetPluginDirectoryPath();
    std::wstring panelPath = FilePath(directory, L"TELVARadioPanel.png");
    std::wstring fontPath = FilePath(directory, L"TELVA-2_5x7_alpha.png");
    // Without a display or OpenGL no picture is loaded, so none can fail to load.
    if (!platform::HasDisplay()) {
        Log() << L"No display: the panel window is not drawn";
        return;
    }
    // Made before the OpenGL probe, so it exists before any SFML object is made here.
    if (!errorLog) errorLog = std::make_unique<SfmlErrorLog>();
    if (!OpenGLAvailable()) {
        Log() << L"No OpenGL context can be made: the panel window is not drawn";
        return;
    }
    // From here on a Graphics object exists even if the loads below fail; failures are only
    // logged.
    graphics = std::make_unique<Graphics>();

    Log() << L"Panel texture path is " << panelPath;
    if (!graphics->panelTexture.loadFromFile(platform::WideToBytes(panelPath)))
        Log() << L"Failed to load panel texture. Make sure that file exists and check permissions.";
    Log() << L"Font path is " << fontPath;
    if (!graphics->font.LoadFromFile(platform::WideToBytes(fontPath)))
        Log() << L"Failed to load font. Make sure this that exists and check permissions.";

    // Passing true resets the sprite's rectangle to the whole texture, which matters if the
    // texture size changed.
    graphics->panelSprite.setTexture(graphics->panelTexture, true);
    BitmapFont& font = graphics->font;
    font.DefineGap(PanelCharacterMap::kGap);
    // The cell size is set before the characters, because each DefineCharacter takes the size
    // current at its call.
    font.DefineCharacterSize({PanelCharacterMap::kCellWidth, PanelCharacterMap::kCellHeight});
    for (const auto& cell : PanelCharacterMap::Cells())
        font.DefineCharacter(cell.character, {cell.left, cell.top});
    for (std::size_t i = 0; i < graphics->rows.size(); ++i) {
        graphics->rows[i].SetFont(font);
        graphics->rows[i].SetPosition({PanelLayout::kRowX, PanelLayout::kRowY[i]});
        graphics->rows[i].SetText(sf::String(rowTexts[i]));
    }
}

void ExternalPanel::CreateRenderWindow() {
    if (!graphics) return;
    HWNDSize size = GetPanelSize();
    graphics->renderWindow = std::make_unique<sf::RenderWindow>(
        sf::VideoMode(size.w, size.h), "", sf::Style::None, sf::ContextSettings());
    platform::RefuseNativeFocus(NativeId(graphics->renderWindow->getSystemHandle()));
    graphics->handCursor.loadFromSystem(sf::Cursor::Hand);
    graphics->arrowCursor.loadFromSystem(sf::Cursor::Arrow);
    // Now that the render window exists, the outline can really be applied.
    ShapeOutline();
    FollowPanelWindow();
    platform::SetWindowFrameSaver(hWnd,
                                  [this](const std::string& path) { return SaveFrame(path); });
    // From now on the message loop's hook drains the render window's events into panel messages.
    pumpHook = platform::AddPumpHook([this] { PumpWindowEvents(); });
}

void ExternalPanel::ShapeOutline() {
    // The colour key: the picture's magenta pixels are cut out of the window's outline. Without
    // a picture, or where the system cannot shape windows, the window stays a rectangle.
    if (!transparencyEnabled || !graphics || !graphics->renderWindow ||
        graphics->panelTexture.getSize().x == 0)
        return;
    sf::Image picture = graphics->panelTexture.copyToImage();
    const int width = static_cast<int>(picture.getSize().x);
    const int height = static_cast<int>(picture.getSize().y);
    // One flag per pixel, row by row: pixel (x, y) is at y * width + x, e.g. (2, 1) on a 393-wide
    // picture is at 395.
    std::vector<std::uint8_t> inside(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            sf::Color pixel = picture.getPixel(x, y);
            inside[static_cast<std::size_t>(y) * width + x] =
                pixel.r != colorKey.r || pixel.g != colorKey.g || pixel.b != colorKey.b;
        }
    if (!platform::SetNativeWindowShape(NativeId(graphics->renderWindow->getSystemHandle()), width,
                                        height, inside))
        Log() << L"Window shapes are not available; the panel stays rectangular";
}

void ExternalPanel::DrawFrame(sf::RenderTarget& target) const {
    // With transparency on, anything the picture does not cover gets the key colour, the same
    // colour the outline cuts away.
    target.clear(transparencyEnabled ? colorKey : sf::Color::Black);
    if (graphics) {
        target.draw(graphics->panelSprite);
        target.draw(graphics->rows[0]);
        target.draw(graphics->rows[1]);
    }
    // Lights are drawn in index order after the rows, so light 2 covers light 1 where they share a
    // spot.
    for (const LED& led : leds) {
        if (!led.on) continue;
        sf::RectangleShape shape({led.rect.width, led.rect.height});
        shape.setPosition(led.rect.left, led.rect.top);
        shape.setFillColor(led.color);
        target.draw(shape);
    }
}

void ExternalPanel::Redraw() {
    if (!graphics || !graphics->renderWindow) return;
    DrawFrame(*graphics->renderWindow);
    graphics->renderWindow->display();
}

bool ExternalPanel::SaveFrame(const std::string& path) const {
    // Without a render window there was no display, so no frame is saved even though the offscreen
    // texture below would not need the window.
    if (!graphics || !graphics->renderWindow) return false;
    HWNDSize size = GetPanelSize();
    // The frame is drawn offscreen at the panel's size, so the saved picture does not depend on
    // the window's state.
    sf::RenderTexture frame;
    if (!frame.create(size.w, size.h)) return false;
    DrawFrame(frame);
    frame.display();
    return frame.getTexture().copyToImage().saveToFile(path);
}

int ExternalPanel::GetClickableAreaIndex(platform::Point point) const {
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const platform::Rect& r = areas[i].rect;
        // Right and bottom are exclusive; the first button in hit-test order wins.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void ExternalPanel::UpdateClickableAreaIndex(platform::Point point) {
    // The hovered index is kept even without graphics, so clicks still reach the radio when
    // nothing is drawn.
    hoverIndex = GetClickableAreaIndex(point);
    if (!graphics || !graphics->renderWindow) return;
    graphics->renderWindow->setMouseCursor(hoverIndex >= 0 ? graphics->handCursor
                                                           : graphics->arrowCursor);
}

void ExternalPanel::SendKeyToRadio(KeyCode key) {
    RadioServices* radio = RadioServices::Active();
    if (!radio) return;
    if (KeyInputSource* panelKeys = radio->GetInputSource(1)) panelKeys->SendKey(key);
}

platform::Point ExternalPanel::ScreenToClient(platform::Point point) const {
    platform::Rect screen = platform::GetWindowScreenRect(hWnd);
    // The point is made relative to the panel window's top-left screen corner.
    return {point.x - screen.left, point.y - screen.top};
}

void ExternalPanel::UpdatePanelPos() {
    const platform::WindowHandle host = omsiMenuHandle;
    // When not attached only visibility follows the menu window; the position is left where the
    // user dragged it.
    if (!Settings::panelAttach) {
        Show(platform::IsWindowVisible(host) ? platform::SW_SHOWNOACTIVATE : platform::SW_HIDE);
        return;
    }
    platform::Rect hostRect = platform::GetWindowScreenRect(host);
    HWNDSize panel = GetSize();
    // Hidden first, so every early return below leaves the panel hidden.
    Show(platform::SW_HIDE);
    // The panel is only shown beside a visible menu window of exactly 437 by 252 pixels.
    if (hostRect.Width() != 437 || hostRect.Height() != 252 || !platform::IsWindowVisible(host))
        return;
    // The panel's own position counts from its parent's corner.
    platform::Rect parent = platform::GetWindowScreenRect(GetParentHandle());
    // Position 0 puts the panel left of the menu window, tops aligned (menu at x 500 with parent
    // at 0 gives 500 - 393 = 107); position 1 puts it above, left edges aligned; any other value
    // keeps the current position but still shows it.
    if (Settings::panelAttachPos == 0)
        SetPos(hostRect.left - panel.w - parent.left, hostRect.top - parent.top);
    else if (Settings::panelAttachPos == 1)
        SetPos(hostRect.left - parent.left, hostRect.top - panel.h - parent.top);
    Show(platform::SW_SHOWNOACTIVATE);
}

platform::LResult ExternalPanel::AnswerStateQuery(platform::WParam capacity,
                                                  platform::LParam buffer) const {
    auto* text = reinterpret_cast<wchar_t*>(buffer);
    if (text && capacity > 0) {
        // One character is kept for the ending zero: capacity 4 and the name "Radio" give "Rad".
        std::size_t length = std::min<std::size_t>(modeName.size(), capacity - 1);
        modeName.copy(text, length);
        text[length] = L'\0';
    }
    // Each lit light adds its bit, e.g. playing and stereo give 1 | 2 = 3.
    return (IsLEDOn(0) ? PanelQuery::kPlaying : 0) | (IsLEDOn(1) ? PanelQuery::kStereo : 0) |
           (IsLEDOn(2) ? PanelQuery::kMultiChannel : 0);
}

platform::LResult ExternalPanel::WndProc(platform::WindowHandle hwnd, unsigned message,
                                         platform::WParam wParam, platform::LParam lParam) {
    using namespace platform;
    switch (message) {
        case WM_TIMER:
            // Other timers go on to the default handling.
            if (wParam != timerId) break;
            Redraw();
            return 0;
        case WM_ACTIVATE:
            // Activation hands the focus straight back to the parent window.
            if (wParam == kActive) SetFocus(GetParentHandle());
            return 0;
        case WM_MOUSEMOVE:
            UpdateClickableAreaIndex({PointParamX(lParam), PointParamY(lParam)});
            return 0;
        case WM_LBUTTONUP:
            // The button is the one under the last mouse move or hit test, not recomputed from
            // this message.
            if (hoverIndex >= 0) SendKeyToRadio(areas[hoverIndex].key);
            return 0;
        case WM_NCHITTEST: {
            // An attached panel gets the default hit test, so it cannot be dragged.
            if (Settings::panelAttach) break;
            UpdateClickableAreaIndex(ScreenToClient({PointParamX(lParam), PointParamY(lParam)}));
            LResult hit = DefaultWindowProc(hwnd, message, wParam, lParam);
            // A client point that is not over a button answers as caption, which makes the panel
            // draggable from there.
            return hit == HTCLIENT && hoverIndex < 0 ? static_cast<LResult>(HTCAPTION) : hit;
        }
        case WM_CLOSE:
            // Close requests are swallowed; the window is only destroyed with the panel.
            return 0;
        case PanelQuery::kState:
            return AnswerStateQuery(wParam, lParam);
        case WM_SHOWWINDOW:
        case WM_WINDOWPOSCHANGED:
            // The render window is moved and shown or hidden to match, then the message still gets
            // its default handling.
            FollowPanelWindow();
            break;
        default:
            break;
    }
    return DefaultWindowProc(hwnd, message, wParam, lParam);
}
