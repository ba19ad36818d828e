// The DirectInput stand-in: one process-wide hub of physical input (fed by the backend or by
// tests) and the devices that buffer and snapshot it while acquired.
#include "platform/dinput.h"
#include "platform/event_observer.h"
#include "platform/headless.h"
#include "platform/input_feed.h"
#include "platform/window_backend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace plat
{
// SetDataFormat compares only dwDataSize against these two, so any format of 256 bytes is taken as
// the keyboard's.
const DIDATAFORMAT c_dfDIKeyboard = {256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIMOUSESTATE)};

namespace
{
class Device;

// Process-wide state that every device and feed function reads: focus, the sequence counter, held
// keys and buttons, the live devices that receive records, and the failures tests asked for.
struct Hub
{
    bool focused = true;
    // The last sequence number given; NextSequence raises it by one for each event.
    DWORD sequence = 0;
    // Indexed by scan code, 0x80 while held; keyboard snapshots copy this array, so every keyboard
    // device reads the same state.
    BYTE keys[256] = {};
    // All eight mouse buttons, though a device's snapshot holds only the first four.
    BYTE buttons[8] = {};
    // Devices add themselves on construction and remove themselves in Release, so feed functions
    // reach only live devices.
    std::vector<Device*> devices;
    // Counts DirectInput objects alive; the first registers the SDL event handler and the last
    // removes it.
    int liveInterfaces = 0;
    std::set<std::pair<dinputtest::Call, DIDEVICEGUID>> failures;
    // Scan code of the textless key, 0 for none; SetTextlessKey keeps it within 1..255.
    DWORD textlessKey = 0;
    // The textless key was the last key to go down and is still down: the text that comes now
    // is what it types (repeats included).
    bool textlessTyping = false;
};

// Built on first use by any caller, so feed functions and test hooks work before any DirectInput
// object exists.
Hub& TheHub()
{
    static Hub hub;
    return hub;
}

// An injected call fails with DIERR_GENERIC before any of its own checks run.
bool Injected(dinputtest::Call call, DIDEVICEGUID device)
{
    return TheHub().failures.count({call, device}) != 0;
}

// Axis offsets carry signed deltas; only these are folded together in AddRecord.
bool IsAxis(DWORD offset)
{
    return offset == DIMOFS_X || offset == DIMOFS_Y || offset == DIMOFS_Z;
}

// One keyboard or mouse device. It keeps its own record queue and mouse snapshot, while keyboard
// state comes from the hub.
class Device final : public IDirectInputDevice8W
{
public:
    explicit Device(DIDEVICEGUID kind) : m_kind(kind) { TheHub().devices.push_back(this); }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        if (Injected(dinputtest::Call::SetCooperativeLevel, m_kind))
            return DIERR_GENERIC;
        // True only when exactly one of the two bits is set; e.g. DISCL_NONEXCLUSIVE alone leaves
        // onePlace false and returns DIERR_INVALIDPARAM.
        const bool oneMode = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
        const bool onePlace = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
        if (!oneMode || !onePlace)
            return DIERR_INVALIDPARAM;
        // Only this survives: it makes Acquire depend on focus and lets a focus loss take
        // acquisition away.
        m_foregroundOnly = (flags & DISCL_FOREGROUND) != 0;
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (Injected(dinputtest::Call::SetDataFormat, m_kind))
            return DIERR_GENERIC;
        if (m_acquired)
            return DIERR_ACQUIRED;
        const DIDATAFORMAT& expected = m_kind == GUID_SysKeyboard ? c_dfDIKeyboard : c_dfDIMouse;
        if (!format || format->dwDataSize != expected.dwDataSize)
            return DIERR_INVALIDPARAM;
        m_formatSet = true;
        return DI_OK;
    }

    HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) override
    {
        if (Injected(dinputtest::Call::SetProperty, m_kind))
            return DIERR_GENERIC;
        // Only the device-wide buffer size, with a header sized for a DIPROPDWORD, is accepted.
        if (property != DIPROP_BUFFERSIZE || !header || header->dwSize != sizeof(DIPROPDWORD) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        // dwSize was checked to be a DIPROPDWORD's, so the cast reads the value after the header;
        // 0 turns buffering off and GetDeviceData then returns DIERR_NOTBUFFERED.
        m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (Injected(dinputtest::Call::Acquire, m_kind))
            return DIERR_GENERIC;
        if (!m_formatSet)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DI_NOEFFECT;
        if (m_foregroundOnly && !TheHub().focused)
            return DIERR_OTHERAPPHASPRIO;
        // A fresh acquisition starts with an empty buffer, no pending loss or overflow and zeroed
        // axes; buttons already held are copied from the hub so they read as down.
        m_acquired = true;
        m_lostPending = false;
        m_overflow = false;
        m_records.clear();
        m_mouse = DIMOUSESTATE();
        std::copy(TheHub().buttons, TheHub().buttons + 4, m_mouse.rgbButtons);
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        // The mouse snapshot is left as it is; the next Acquire resets it.
        m_records.clear();
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        // Unacquired reads fail: DIERR_INPUTLOST once after a focus loss, DIERR_NOTACQUIRED after
        // that.
        const HRESULT status = ReadStatus();
        if (FAILED(status))
            return status;
        if (!data)
            return DIERR_INVALIDPARAM;
        if (m_kind == GUID_SysKeyboard)
        {
            if (size != c_dfDIKeyboard.dwDataSize)
                return DIERR_INVALIDPARAM;
            std::memcpy(data, TheHub().keys, sizeof(TheHub().keys));
            return DI_OK;
        }
        if (size != c_dfDIMouse.dwDataSize)
            return DIERR_INVALIDPARAM;
        std::memcpy(data, &m_mouse, sizeof(m_mouse));
        // Relative axes: a snapshot reports the movement since the previous one.
        m_mouse.lX = m_mouse.lY = m_mouse.lZ = 0;
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD flags) override
    {
        const HRESULT status = ReadStatus();
        if (FAILED(status))
            return status;
        if (!count || recordSize != sizeof(DIDEVICEOBJECTDATA))
            return DIERR_INVALIDPARAM;
        if (m_bufferSize == 0)
            return DIERR_NOTBUFFERED;
        // The smaller of the caller's room and what is queued; e.g. *count 10 with 3 queued copies
        // 3 and sets *count to 3.
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(*count, m_records.size()));
        if (records)
            std::copy(m_records.begin(), m_records.begin() + n, records);
        // With null records and no peek the first n records are simply discarded.
        if ((flags & DIGDD_PEEK) == 0)
            m_records.erase(m_records.begin(), m_records.begin() + n);
        *count = n;
        // Overflow is reported once and cleared, on a peek too.
        const bool overflow = m_overflow;
        m_overflow = false;
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    ULONG Release() override
    {
        auto& devices = TheHub().devices;
        // Leaves the hub before deleting so no feed function reaches a freed device; no count is
        // kept, so one Release ends it.
        devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
        delete this;
        return 0;
    }

    DIDEVICEGUID Kind() const { return m_kind; }
    bool Acquired() const { return m_acquired; }

    // Called on focus loss; background devices keep acquisition, and the pending flag makes the
    // next read report DIERR_INPUTLOST.
    void LoseAcquisition()
    {
        if (!m_acquired || !m_foregroundOnly)
            return;
        m_acquired = false;
        m_lostPending = true;
        m_records.clear();
    }

    void AddRecord(DWORD offset, DWORD data, DWORD timeMs, DWORD sequence, DWORD appData = 0)
    {
        if (!m_acquired || m_bufferSize == 0)
            return;
        // A fast mouse sends many motion records a frame. Motion on one axis is folded into
        // the pending record of that axis as long as no button record came after it, so the
        // buffer fills with buttons and keys, never with motion, and ordering against
        // buttons is kept.
        if (IsAxis(offset))
        {
            // Walks back from the newest record only across axis records. E.g. queue X+3, Y+2,
            // then X+4 makes X+7; queue X+3, BUTTON0, then X+4 is appended.
            for (auto it = m_records.rbegin(); it != m_records.rend() && IsAxis(it->dwOfs); ++it)
            {
                if (it->dwOfs == offset)
                {
                    // Adds as LONG so a negative delta stored in a DWORD sums correctly, e.g. 3
                    // and -5 give -2.
                    it->dwData = static_cast<DWORD>(static_cast<LONG>(it->dwData) + static_cast<LONG>(data));
                    return;
                }
            }
        }
        // A full buffer drops the new record and marks overflow; motion that folds into a pending
        // record is never lost this way.
        if (m_records.size() >= m_bufferSize)
        {
            m_overflow = true;
            return;
        }
        DIDEVICEOBJECTDATA record;
        record.dwOfs = offset;
        record.dwData = data;
        record.dwTimeStamp = timeMs;
        record.dwSequence = sequence;
        record.uAppData = appData;
        m_records.push_back(record);
    }

    // Feeds the polled snapshot, apart from the buffered records; GetDeviceState zeroes the axes
    // after each read.
    void AddMotion(LONG dx, LONG dy, LONG dz)
    {
        if (!m_acquired)
            return;
        m_mouse.lX += dx;
        m_mouse.lY += dy;
        m_mouse.lZ += dz;
    }

    void SetButton(int button, bool down)
    {
        // Buttons 4 to 7 reach only records and the hub, since the snapshot holds four.
        if (m_acquired && button < 4)
            m_mouse.rgbButtons[button] = down ? 0x80 : 0;
    }

private:
    // Private so that only Release deletes a device.
    ~Device() override = default;

    HRESULT ReadStatus()
    {
        if (m_acquired)
            return DI_OK;
        if (m_lostPending)
        {
            m_lostPending = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    DIDEVICEGUID m_kind;
    bool m_foregroundOnly = false;
    bool m_formatSet = false;
    bool m_acquired = false;
    bool m_lostPending = false;
    bool m_overflow = false;
    DWORD m_bufferSize = 0;
    std::deque<DIDEVICEOBJECTDATA> m_records;
    DIMOUSESTATE m_mouse;
};

// The root interface; it only creates devices and counts itself in the hub.
class DirectInput final : public IDirectInput8W
{
public:
    DirectInput()
    {
        // Post-increment: the handler is registered only when the count goes from 0 to 1, and
        // never headless, where tests feed input.
        if (TheHub().liveInterfaces++ == 0 && !headless::IsActive())
            AddRawEventObserver(&inputfeed::HandleSdlEvent, nullptr);
    }

    HRESULT CreateDevice(DIDEVICEGUID device, IDirectInputDevice8W** out, void*) override
    {
        if (!out)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (device != GUID_SysKeyboard && device != GUID_SysMouse)
            return DIERR_INVALIDPARAM;
        if (Injected(dinputtest::Call::CreateDevice, device))
            return DIERR_GENERIC;
        *out = new Device(device);
        return DI_OK;
    }

    ULONG Release() override
    {
        delete this;
        return 0;
    }

private:
    ~DirectInput() override
    {
        if (--TheHub().liveInterfaces == 0)
            RemoveRawEventObserver(&inputfeed::HandleSdlEvent, nullptr);
    }
};

// Pre-increment, so the first event after Reset gets 1; every device sharing an event gets the
// same number.
DWORD NextSequence()
{
    return ++TheHub().sequence;
}

template <typename Fn> void ForEachDevice(DIDEVICEGUID kind, Fn fn)
{
    for (Device* device : TheHub().devices)
        if (device->Kind() == kind)
            fn(*device);
}
} // namespace

void CancelTextComposition()
{
    if (detail::HasBackend())
        detail::Backend().CancelTextComposition();
}

// Any change ends suppression until the key's next press; codes above 255 clear the key.
void SetTextlessKey(DWORD scanCode)
{
    TheHub().textlessKey = scanCode <= 255 ? scanCode : 0;
    TheHub().textlessTyping = false;
}

DWORD GetTextlessKey()
{
    return TheHub().textlessKey;
}

DWORD MakePointerData(LONG x, LONG y)
{
    // Clamps then narrows to 16 bits, keeping two's complement: -1 becomes 0xFFFF, 40000 clamps to
    // 32767 (0x7FFF).
    const auto half = [](LONG v)
    { return static_cast<DWORD>(static_cast<std::uint16_t>(std::clamp<LONG>(v, -32768, 32767))); };
    // y goes in the high half: x -1, y 2 gives 0x0002FFFF.
    return half(x) | (half(y) << 16);
}

void ReadPointerData(DWORD data, LONG& x, LONG& y)
{
    // Casting to int16_t restores the sign: 0xFFFF reads back as -1.
    x = static_cast<std::int16_t>(data & 0xFFFFu);
    y = static_cast<std::int16_t>(data >> 16);
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, DIINTERFACEID iid, IDirectInput8W** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION || iid != IID_IDirectInput8W)
        return DIERR_INVALIDPARAM;
    // A Create failure is filed under the keyboard kind, as FailCall files it.
    if (Injected(dinputtest::Call::Create, GUID_SysKeyboard))
        return DIERR_GENERIC;
    *out = new DirectInput();
    return DI_OK;
}

namespace inputfeed
{
void KeyChange(DWORD scanCode, bool down, DWORD timeMs)
{
    Hub& hub = TheHub();
    // Text belongs to the key that went down last, a key without a code of ours included, while
    // it is held.
    if (down)
        hub.textlessTyping = scanCode != 0 && scanCode == hub.textlessKey;
    else if (scanCode == hub.textlessKey)
        hub.textlessTyping = false;
    if (scanCode == 0 || scanCode > 255 || !hub.focused)
        return;
    hub.keys[scanCode] = down ? 0x80 : 0;
    // One sequence number per key change, the same on every keyboard device.
    const DWORD sequence = NextSequence();
    ForEachDevice(GUID_SysKeyboard,
                  [&](Device& d) { d.AddRecord(scanCode, down ? 0x80u : 0u, timeMs, sequence); });
}

void Text(const char* utf8, DWORD timeMs)
{
    Hub& hub = TheHub();
    if (!utf8 || !hub.focused)
        return;
    const auto held = [&hub](DWORD key) { return (hub.keys[key] & 0x80) != 0; };
    // Text typed while either Ctrl or left Alt is held, or by the textless key, makes no record;
    // right Alt is not checked, so its characters still pass.
    if (held(DIK_LCONTROL) || held(DIK_RCONTROL) || held(DIK_LMENU) || hub.textlessTyping)
        return;
    for (const wchar_t c : ToWide(utf8))
    {
        const auto codePoint = static_cast<DWORD>(c);
        // Control characters, U+FFFD and values past the Unicode range make no record.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint == 0xFFFD ||
            codePoint > 0x10FFFF)
            continue;
        const DWORD sequence = NextSequence();
        ForEachDevice(GUID_SysKeyboard,
                      [&](Device& d) { d.AddRecord(DIKOFS_TEXT, codePoint, timeMs, sequence); });
    }
}

// Each nonzero axis gets its own record and sequence number: a move of (3, -2) makes an X record
// of 3, then a Y record of -2.
void MouseMove(LONG dx, LONG dy, DWORD timeMs)
{
    if (dx != 0)
    {
        const DWORD sequence = NextSequence();
        ForEachDevice(GUID_SysMouse,
                      [&](Device& d) { d.AddRecord(DIMOFS_X, static_cast<DWORD>(dx), timeMs, sequence); });
    }
    if (dy != 0)
    {
        const DWORD sequence = NextSequence();
        ForEachDevice(GUID_SysMouse,
                      [&](Device& d) { d.AddRecord(DIMOFS_Y, static_cast<DWORD>(dy), timeMs, sequence); });
    }
    // Snapshot motion is added whether or not records were made.
    ForEachDevice(GUID_SysMouse, [&](Device& d) { d.AddMotion(dx, dy, 0); });
}

void MouseWheel(LONG delta, DWORD timeMs)
{
    if (delta == 0)
        return;
    // One sequence number for the wheel record; the same delta also adds to the snapshot's lZ.
    const DWORD sequence = NextSequence();
    ForEachDevice(GUID_SysMouse,
                  [&](Device& d)
                  {
                      d.AddRecord(DIMOFS_Z, static_cast<DWORD>(delta), timeMs, sequence);
                      d.AddMotion(0, 0, delta);
                  });
}

void MouseButton(int button, bool down, DWORD timeMs, const POINT* screen)
{
    if (button < 0 || button > 7 || !TheHub().focused)
        return;
    // Kept in the hub so a later Acquire reads a held button as down.
    TheHub().buttons[button] = down ? 0x80 : 0;
    POINT pointer;
    // The caller's screen position when given, else the system cursor, else (0, 0) when that
    // fails.
    if (screen)
        pointer = *screen;
    else if (!GetCursorPos(&pointer))
        pointer = POINT();
    const DWORD where = MakePointerData(pointer.x, pointer.y);
    const DWORD sequence = NextSequence();
    ForEachDevice(GUID_SysMouse,
                  [&](Device& d)
                  {
                      // Buttons 0 to 7 map to offsets 12 to 19; the pointer position rides in
                      // uAppData.
                      d.AddRecord(DIMOFS_BUTTON0 + static_cast<DWORD>(button), down ? 0x80u : 0u, timeMs,
                                  sequence, where);
                      d.SetButton(button, down);
                  });
}

void FocusChange(bool focused)
{
    Hub& hub = TheHub();
    hub.focused = focused;
    // Gaining focus changes nothing else; devices must be acquired again.
    if (focused)
        return;
    // Releases that happen while another window has focus never reach us, so nothing counts
    // as held any more.
    std::fill(std::begin(hub.keys), std::end(hub.keys), BYTE(0));
    std::fill(std::begin(hub.buttons), std::end(hub.buttons), BYTE(0));
    hub.textlessTyping = false;
    // Only foreground devices lose acquisition here.
    for (Device* device : hub.devices)
        device->LoseAcquisition();
}

bool HasFocus()
{
    return TheHub().focused;
}

// Devices, their buffers, injected failures and the interface count are left as they are.
void Reset()
{
    Hub& hub = TheHub();
    hub.focused = true;
    hub.sequence = 0;
    std::fill(std::begin(hub.keys), std::end(hub.keys), BYTE(0));
    std::fill(std::begin(hub.buttons), std::end(hub.buttons), BYTE(0));
    hub.textlessKey = 0;
    hub.textlessTyping = false;
}
} // namespace inputfeed

namespace dinputtest
{
void FailCall(Call call, DIDEVICEGUID device)
{
    // Files Create under the keyboard kind, the key DirectInput8Create checks.
    TheHub().failures.insert({call, call == Call::Create ? GUID_SysKeyboard : device});
}

void ClearFailures()
{
    TheHub().failures.clear();
}

int LiveInterfaces()
{
    return TheHub().liveInterfaces;
}

int LiveDevices()
{
    // Counts devices not yet released, of either kind.
    return static_cast<int>(TheHub().devices.size());
}
} // namespace dinputtest
} // namespace plat
