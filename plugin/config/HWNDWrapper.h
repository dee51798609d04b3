// Thin wrappers over the platform's windows: the plugin's own windows ("DummyClass") route
// their messages to a virtual WndProc, dialogs to a virtual DialogProc.
#pragma once
#include <map>
#include <string>

#include "platform/window.h"

struct HWNDSize {
    int w = 0;
    int h = 0;
};

class HWNDWrapperBase {
public:
    virtual ~HWNDWrapperBase() = default;

    platform::WindowHandle GetHandle() const { return hWnd; }
    void* GetUserData() const { return userData; }
    void SetUserData(void* data) { userData = data; }
    void Destroy();
    void Show(int command);
    void Update();
    bool IsVisible() const;
    platform::Rect GetClientRect() const;
    HWNDSize GetSize() const;
    void SetPos(int x, int y);
    void SetSize(int w, int h);
    void SetPosAndSize(int x, int y, int w, int h);
    void CentreVertical();
    // The client area's top-left corner in the coordinates of `relativeTo` (0: the parent).
    platform::Rect GetPos(platform::WindowHandle relativeTo = 0) const;
    platform::WindowHandle GetControlByID(int id) const;
    platform::WindowHandle GetParentHandle() const;
    platform::LResult PutMessage(unsigned message, platform::WParam wParam,
                                 platform::LParam lParam);
    platform::LResult PutControlIDMessage(int id, unsigned message, platform::WParam wParam,
                                          platform::LParam lParam);
    std::wstring GetTextW() const;
    void SetText(const std::string& text);
    platform::WindowProc Subclass(platform::WindowProc proc);

protected:
    platform::WindowHandle hWnd = 0;
    void* userData = nullptr;
};

class HWNDWrapper : public HWNDWrapperBase {
public:
    static constexpr const char* kClassName = "DummyClass";

    ~HWNDWrapper() override;
    // Creates the window once; a second call while it exists does nothing.
    bool Create(const std::wstring& title, std::uint32_t style, std::uint32_t exStyle, int x, int y,
                int w, int h, platform::WindowHandle parent);
    virtual platform::LResult WndProc(platform::WindowHandle hwnd, unsigned message,
                                      platform::WParam wParam, platform::LParam lParam) = 0;
    virtual void OnAfterCreate() {}

    // The class procedure of "DummyClass": routes to the wrapper that owns the window.
    static platform::LResult StaticWndProc(platform::WindowHandle hwnd, unsigned message,
                                           platform::WParam wParam, platform::LParam lParam);
    static bool RegisterWindowClass();
    static void UnregisterWindowClass();

protected:
    platform::WindowProc oldProc = nullptr;
    bool tookOver = false;

private:
    static std::map<platform::WindowHandle, HWNDWrapper*>& hWndMap;
};

class HWNDDialogWrapper : public HWNDWrapperBase {
public:
    HWNDDialogWrapper(int resource, const void* instance)
        : resourceId(resource), instance(instance) {}
    ~HWNDDialogWrapper() override;
    // Creates the modeless dialog from the template `resource` of the module `instance`.
    bool Create(platform::WindowHandle parent);
    virtual platform::LResult DialogProc(platform::WindowHandle hwnd, unsigned message,
                                         platform::WParam wParam, platform::LParam lParam) = 0;
    const void* GetInstanceHandle() const { return instance; }

    static platform::LResult StaticDialogProc(platform::WindowHandle hwnd, unsigned message,
                                              platform::WParam wParam, platform::LParam lParam);

private:
    int resourceId;
    const void* instance;
    static std::map<platform::WindowHandle, HWNDDialogWrapper*>& hWndDlgMap;
};
