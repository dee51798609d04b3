// A picture of a dialog as a PNG file: every shown window of it prints itself (WM_PRINT) into
// one bitmap, parents before children, and the Windows Imaging Component writes the file.
#include "dialog_view.h"

namespace platform::dialog_view {
namespace {

template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

RECT BoxIn(HWND root, HWND window) {
    RECT box{};
    ::GetWindowRect(window, &box);
    MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

HBITMAP MakeBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Prints the window's client area into `picture` at `origin`, cut to `shown`. Controls draw as
// into their own window, from (0, 0), so each prints into a bitmap of its own that starts as
// what lies under it (a group box shows the buttons inside).
void PrintOne(HWND window, HDC picture, POINT origin, const RECT& shown) {
    RECT client{};
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    HBITMAP bitmap = MakeBitmap(client.right, client.bottom);
    HDC dc = CreateCompatibleDC(picture);
    if (!bitmap || !dc) {
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        return;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, picture, origin.x, origin.y, SRCCOPY);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    int saved = SaveDC(picture);
    IntersectClipRect(picture, shown.left, shown.top, shown.right, shown.bottom);
    BitBlt(picture, origin.x, origin.y, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    RestoreDC(picture, saved);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Prints `window` and its shown children into `picture`, whose origin is `root`'s client area,
// each cut to `clip` (its parent's client area).
void PrintTree(HWND root, HWND window, HDC picture, const RECT& clip) {
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE)) return;
    RECT box = window == root ? clip : BoxIn(root, window);
    RECT shown{};
    if (!IntersectRect(&shown, &box, &clip)) return;
    POINT origin{0, 0};
    MapWindowPoints(window, root, &origin, 1);
    PrintOne(window, picture, origin, shown);
    // The frame of an edit lies outside its client area, where the system draws it itself.
    if (window != root && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
        int saved = SaveDC(picture);
        IntersectClipRect(picture, shown.left, shown.top, shown.right, shown.bottom);
        DrawEdge(picture, &box, EDGE_SUNKEN, BF_RECT);
        RestoreDC(picture, saved);
    }
    RECT client{};
    GetClientRect(window, &client);
    OffsetRect(&client, origin.x, origin.y);
    RECT inner{};
    if (!IntersectRect(&inner, &client, &shown)) return;
    // Children are listed from the top of the z-order; the lowest is printed first.
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        PrintTree(root, *it, picture, inner);
}

bool Check(HRESULT result, const char* step, std::string& error) {
    if (SUCCEEDED(result)) return true;
    error = std::string("cannot write the picture (") + step +
            "): " + win32::ErrorText(static_cast<DWORD>(result));
    return false;
}

bool WritePng(HBITMAP bitmap, int width, int height, const std::wstring& path, std::string& error) {
    Released<IWICImagingFactory> factory;
    Released<IWICBitmap> source;
    Released<IWICStream> stream;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    Released<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    return Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory.p)),
                 "imaging component", error) &&
           Check(
               factory.p->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source.p),
               "bitmap", error) &&
           Check(factory.p->CreateStream(&stream.p), "stream", error) &&
           Check(stream.p->InitializeFromFilename(path.c_str(), GENERIC_WRITE), "file", error) &&
           Check(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p),
                 "PNG encoder", error) &&
           Check(encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache), "encoder", error) &&
           Check(encoder.p->CreateNewFrame(&frame.p, &options.p), "frame", error) &&
           Check(frame.p->Initialize(options.p), "frame", error) &&
           Check(frame.p->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "size",
                 error) &&
           Check(frame.p->SetPixelFormat(&format), "pixel format", error) &&
           Check(frame.p->WriteSource(source.p, nullptr), "pixels", error) &&
           Check(frame.p->Commit(), "frame", error) && Check(encoder.p->Commit(), "file", error);
}

// Draws the dialog's client area into a bitmap and writes it to `path`.
bool Capture(HWND dialog, int width, int height, const std::wstring& path, std::string& error) {
    HBITMAP bitmap = MakeBitmap(width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc || !bitmap) {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
        error = "cannot make a bitmap of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PrintTree(dialog, dialog, dc, RECT{0, 0, width, height});
    SelectObject(dc, previous);
    DeleteDC(dc);
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool written = WritePng(bitmap, width, height, path, error);
    if (SUCCEEDED(com)) CoUninitialize();
    DeleteObject(bitmap);
    return written;
}

}  // namespace

bool SaveImage(WindowHandle dialog, const std::string& path, std::string& error) {
    HWND hwnd = win32::ToHwnd(dialog);
    native::View view;
    if (!native::Lookup(dialog, view) || !::IsWindow(hwnd) || GetParent(dialog) != 0) {
        error = "no window on a display to take a picture of";
        return false;
    }
    if (!::IsWindowVisible(hwnd)) {
        error = "the window is not shown";
        return false;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    if (client.right <= 1 || client.bottom <= 1) {
        error = "the window was not laid out";
        return false;
    }
    // Written beside the file and renamed over it, so a reader never sees half a picture.
    std::wstring target = win32::Widen(path);
    std::wstring partial = target + L".part";
    if (!Capture(hwnd, client.right, client.bottom, partial, error)) {
        DeleteFileW(partial.c_str());
        return false;
    }
    if (!MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = "cannot write " + path + ": " + win32::ErrorText(GetLastError());
        DeleteFileW(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace platform::dialog_view
