// The panel's system window (SFML) and the panel window of the message loop: the system window
// shows where the panel window is and while it is visible, and its mouse input reaches the
// panel window as the desktop's messages would: a hit test first, then a client message, or a
// drag of the whole window when the hit test answers "caption".
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

#include "panel/ExternalPanel.h"
#include "panel/PanelGraphics.h"

void ExternalPanel::FollowPanelWindow() {
    if (!graphics || !graphics->renderWindow) return;
    sf::RenderWindow* renderWindow = graphics->renderWindow.get();
    platform::Rect screen = platform::GetWindowScreenRect(hWnd);
    renderWindow->setPosition({screen.left, screen.top});
    renderWindow->setVisible(IsVisible());
}

platform::LResult ExternalPanel::HitTest(int clientX, int clientY) {
    platform::Rect screen = platform::GetWindowScreenRect(hWnd);
    return PutMessage(platform::WM_NCHITTEST, 0,
                      platform::MakePointParam(screen.left + clientX, screen.top + clientY));
}

void ExternalPanel::PumpWindowEvents() {
    using namespace platform;
    if (!graphics || !graphics->renderWindow) return;
    sf::RenderWindow* renderWindow = graphics->renderWindow.get();
    sf::Event event;
    while (renderWindow->pollEvent(event)) {
        switch (event.type) {
            case sf::Event::MouseMoved: {
                if (dragging) {
                    // The pointer where it is now: the window follows it, however late.
                    sf::Vector2i mouse = sf::Mouse::getPosition();
                    Rect parent = GetWindowScreenRect(GetParentHandle());
                    SetPos(mouse.x - grabOffset.x - parent.left,
                           mouse.y - grabOffset.y - parent.top);
                    break;
                }
                if (HitTest(event.mouseMove.x, event.mouseMove.y) == HTCLIENT)
                    PutMessage(WM_MOUSEMOVE, 0,
                               MakePointParam(event.mouseMove.x, event.mouseMove.y));
                break;
            }
            case sf::Event::MouseButtonPressed: {
                if (event.mouseButton.button != sf::Mouse::Left) break;
                if (HitTest(event.mouseButton.x, event.mouseButton.y) == HTCAPTION) {
                    dragging = true;
                    grabOffset = {event.mouseButton.x, event.mouseButton.y};
                } else {
                    PutMessage(WM_LBUTTONDOWN, 0,
                               MakePointParam(event.mouseButton.x, event.mouseButton.y));
                }
                break;
            }
            case sf::Event::MouseButtonReleased: {
                if (event.mouseButton.button != sf::Mouse::Left) break;
                if (dragging) {
                    dragging = false;
                    break;
                }
                if (HitTest(event.mouseButton.x, event.mouseButton.y) == HTCLIENT)
                    PutMessage(WM_LBUTTONUP, 0,
                               MakePointParam(event.mouseButton.x, event.mouseButton.y));
                break;
            }
            case sf::Event::GainedFocus:
                PutMessage(WM_ACTIVATE, 1, 0);
                break;
            case sf::Event::Closed:
                PutMessage(WM_CLOSE, 0, 0);
                break;
            default:
                break;
        }
    }
}
