// The headless window backend and its test hooks: everything a window keeps, nothing shown.
// The memory device itself is in headless_device.cpp.
#include "platform/headless.h"

#include "platform/d3d9.h"
#include "platform/frame_driver.h"
#include "platform/headless_device.h"
#include "platform/window_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace plat
{
namespace
{
// Process-wide state shared by the test hooks and the backend: tests write it through
// plat::headless, and the backend reads it when a window or device is made or queried. Reset
// replaces the whole struct with a default-constructed one.
struct HeadlessSettings
{
    bool failNextDevice = false;
    std::string failReason;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    int presents = 0;
    D3DCAPS9 caps = PassingCaps(8192);
    std::vector<std::string> adapters = {"Dorvo headless device"};
    std::vector<D3DFORMAT> unsupported;
    POINT cursor;        // screen pixels
    POINT clientOrigin;  // the window's client area on the screen
    int clientWidth = 0; // 0: the window's own size
    int clientHeight = 0;
    std::map<DWORD, std::string> keyNames; // laid over the platform's, by DIK scan code
};

// A function-local static, built on first use. It therefore exists before any backend and outlives
// any backend, so hooks can be set before the frame driver starts.
HeadlessSettings& Settings()
{
    static HeadlessSettings settings;
    return settings;
}

class HeadlessBackend : public detail::WindowBackend
{
public:
    bool IsHeadless() const override { return true; }

    // Never fails and leaves the error text untouched. A windowed window keeps the requested size.
    // A full-screen one covers the desktop instead: asking for 800 x 600 full screen gives 1920 x
    // 1080 with the default desktop.
    bool CreateMainWindow(const std::wstring& title, int width, int height, bool windowed,
                          std::string&) override
    {
        m_window = true;
        m_title = title;
        m_width = windowed ? width : Settings().desktopWidth;
        m_height = windowed ? height : Settings().desktopHeight;
        m_fullScreen = !windowed;
        return true;
    }

    bool HasWindow() const override { return m_window; }
    void DestroyMainWindow() override { m_window = false; }
    void SetTitle(const std::wstring& title) override { m_title = title; }
    std::wstring Title() const override { return m_title; }

    // The settings are read at each call, so caps, adapters and formats set before a creation
    // apply to that device.
    detail::ComPtr<detail::DeviceBase> CreateDevice(const D3DPRESENT_PARAMETERS& params,
                                                    std::string& error) override
    {
        HeadlessSettings& s = Settings();
        // An injected failure is one-shot: the flag is cleared here, so the next creation after
        // this one succeeds again.
        if (s.failNextDevice)
        {
            s.failNextDevice = false;
            error = s.failReason;
            return {};
        }
        // The count restarts with every device, and the present callback below increments it, so
        // PresentCount counts presents of the current device only.
        s.presents = 0;
        auto d3d = detail::ComPtr<detail::Direct3DObject>::Adopt(
            new detail::Direct3DObject(s.adapters, s.caps, s.unsupported));
        return detail::MakeHeadlessDevice(params, s.caps, std::move(d3d), [] { ++Settings().presents; });
    }

    // Width and height are in-out. Full screen overwrites them with the desktop size so the caller
    // learns the size chosen; windowed keeps the caller's values.
    bool SetFullScreen(bool fullScreen, int& width, int& height) override
    {
        if (fullScreen)
        {
            width = Settings().desktopWidth;
            height = Settings().desktopHeight;
        }
        m_fullScreen = fullScreen;
        m_width = width;
        m_height = height;
        return true;
    }

    void Pump() override {}
    void SetCursorVisible(bool) override {}
    void SetCursorClipped(bool clipped) override { m_clipped = clipped; }
    bool GetCursorScreenPosition(POINT& point) override
    {
        if (!m_window)
            return false;
        point = Settings().cursor;
        return true;
    }
    // A client size of 0 stands for the window's own. With an 800 x 600 window and clientWidth 0,
    // the width reported is 800; after SetClientArea(10, 20, 640, 480) it is 640, whatever the
    // window's size.
    bool GetClientArea(POINT& origin, int& width, int& height) override
    {
        if (!m_window)
            return false;
        origin = Settings().clientOrigin;
        width = Settings().clientWidth > 0 ? Settings().clientWidth : m_width;
        height = Settings().clientHeight > 0 ? Settings().clientHeight : m_height;
        return true;
    }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    // Only counted, so tests can see through TextCompositionCancels how often a pending
    // composition was dropped.
    void CancelTextComposition() override { ++m_compositionCancels; }

    bool FullScreen() const { return m_fullScreen; }
    int CompositionCancels() const { return m_compositionCancels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Clipped() const { return m_clipped; }

private:
    bool m_window = false;
    std::wstring m_title;
    int m_width = 0;
    int m_height = 0;
    bool m_fullScreen = false;
    bool m_clipped = false;
    int m_compositionCancels = 0;
};

// Null when no backend exists or the active one is not headless. The hooks below then report
// false, empty or 0. The downcast rests on IsHeadless returning true.
HeadlessBackend* ActiveHeadless()
{
    if (!detail::HasBackend() || !detail::Backend().IsHeadless())
        return nullptr;
    return static_cast<HeadlessBackend*>(&detail::Backend());
}
} // namespace

namespace detail
{
std::unique_ptr<WindowBackend> MakeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}
} // namespace detail

namespace headless
{
// Reports whether headless mode was requested, not whether a headless backend currently exists.
bool IsActive()
{
    return detail::HeadlessRequested();
}

void InjectMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no window the handle is null, and PostMessageW then posts to the calling thread's
    // queue.
    HWND window = HasWindow() ? detail::MainWindowHandle() : nullptr;
    PostMessageW(window, message, wParam, lParam);
}

// Stays armed until the next device creation, which consumes it.
void FailNextDeviceCreation(const std::string& reason)
{
    Settings().failNextDevice = true;
    Settings().failReason = reason;
}

bool HasWindow()
{
    HeadlessBackend* b = ActiveHeadless();
    return b && b->HasWindow();
}

std::wstring WindowTitle()
{
    HeadlessBackend* b = ActiveHeadless();
    return b ? b->Title() : std::wstring();
}

bool IsFullScreen()
{
    HeadlessBackend* b = ActiveHeadless();
    return b && b->FullScreen();
}

bool IsCursorVisible()
{
    return detail::SystemCursorVisible();
}

bool IsCursorClipped()
{
    HeadlessBackend* b = ActiveHeadless();
    return b && b->Clipped();
}

int TextCompositionCancels()
{
    HeadlessBackend* b = ActiveHeadless();
    return b ? b->CompositionCancels() : 0;
}

void SetDesktopSize(int width, int height)
{
    Settings().desktopWidth = width;
    Settings().desktopHeight = height;
}

// Zero once the window is destroyed, even though the backend keeps its last width.
int WindowWidth()
{
    HeadlessBackend* b = ActiveHeadless();
    return b && b->HasWindow() ? b->Width() : 0;
}

int WindowHeight()
{
    HeadlessBackend* b = ActiveHeadless();
    return b && b->HasWindow() ? b->Height() : 0;
}

// Read from the device, so this reflects the present parameters the device was made with rather
// than the window's size.
UINT BackBufferWidth()
{
    IDirect3DDevice9* d = DXUTGetD3D9Device();
    return d ? d->GetBackBufferDesc().Width : 0;
}

UINT BackBufferHeight()
{
    IDirect3DDevice9* d = DXUTGetD3D9Device();
    return d ? d->GetBackBufferDesc().Height : 0;
}

void SetCursorScreenPosition(int x, int y)
{
    Settings().cursor.x = x;
    Settings().cursor.y = y;
}

void SetClientArea(int left, int top, int width, int height)
{
    Settings().clientOrigin.x = left;
    Settings().clientOrigin.y = top;
    Settings().clientWidth = width;
    Settings().clientHeight = height;
}

int PresentCount()
{
    return Settings().presents;
}

void SetCaps(const D3DCAPS9& caps)
{
    Settings().caps = caps;
}

void SetAdapters(const std::vector<std::string>& descriptions)
{
    Settings().adapters = descriptions;
}

void SetUnsupportedFormats(const std::vector<D3DFORMAT>& formats)
{
    Settings().unsupported = formats;
}

std::vector<devicedebug::ResourceInfo> Resources()
{
    return devicedebug::Resources(DXUTGetD3D9Device());
}

unsigned LiveDefaultResources()
{
    return devicedebug::LiveDefaultResources(DXUTGetD3D9Device());
}

void SetCallLogging(bool on)
{
    devicedebug::SetCallLogging(DXUTGetD3D9Device(), on);
}

const std::vector<devicedebug::LoggedCall>& CallLog()
{
    return devicedebug::CallLog(DXUTGetD3D9Device());
}

void ClearCallLog()
{
    devicedebug::ClearCallLog(DXUTGetD3D9Device());
}

void SetKeyNames(const std::map<DWORD, std::string>& names)
{
    Settings().keyNames = names;
}

// The pointer refers into the settings' map, so it is valid only until SetKeyNames or Reset
// assigns a new map.
const std::string* LaidKeyName(DWORD scanCode)
{
    const auto& names = Settings().keyNames;
    const auto found = names.find(scanCode);
    return found != names.end() ? &found->second : nullptr;
}

// The frame driver is shut down and the queue emptied before the settings return to their
// defaults. The defaults also drop an armed device failure and any laid key names.
void Reset()
{
    DXUTShutdown();
    detail::ResetMessages();
    Settings() = HeadlessSettings();
}
} // namespace headless
} // namespace plat
