// SDL events to DirectInput records: the scan-code table, the button numbering, and the
// observer that the SDL backend calls with every event it pumps.
#include "platform/headless.h"
#include "platform/input_feed.h"

#include <SDL.h>

#include <iterator>
#include <string>

namespace plat
{
namespace inputfeed
{
namespace
{
// One row of the two-way table. Both directions search it from the top and stop at the first
// match, so a DIK code listed twice maps back to its first row: DIK_BACKSLASH gives
// SDL_SCANCODE_BACKSLASH, never SDL_SCANCODE_NONUSHASH.
struct KeyPair
{
    SDL_Scancode sdl;
    DWORD dik;
};

// Physical key positions of a US keyboard. SDL names keys by USB usage, DirectInput by
// the PC/AT set-1 scan code the engine uses as key codes.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH}, // the same position on ISO keyboards
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13},
    {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_MUTE, DIK_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
    {SDL_SCANCODE_POWER, DIK_POWER},
    {SDL_SCANCODE_SLEEP, DIK_SLEEP},
};
} // namespace

// A linear scan of kKeys. A scan code with no row, such as SDL_SCANCODE_F16, gives 0, and
// KeyChange makes no record for 0.
DWORD SdlScancodeToDik(int sdlScancode)
{
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == sdlScancode)
            return pair.dik;
    return 0;
}

int DikToSdlScancode(DWORD dik)
{
    // 0 is answered before the scan, so it never matches a row and always means no key.
    if (dik == 0)
        return SDL_SCANCODE_UNKNOWN;
    for (const KeyPair& pair : kKeys)
        if (pair.dik == dik)
            return pair.sdl;
    return SDL_SCANCODE_UNKNOWN;
}

// SDL numbers its buttons left 1, middle 2, right 3, X1 4, X2 5. DirectInput puts right before
// middle, so those two change places here. Any other button gives -1, which HandleSdlEvent drops
// without a record.
int SdlButtonToDi(int sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// Does nothing until a textless key is set (GetTextlessKey not 0). A down, a repeat and an up of
// that key all cancel, because the repeat flag is not looked at. The type is checked before
// event.key is read, since other events fill the union differently.
void ForgetTextlessKeysComposition(const void* sdlEvent)
{
    if (!sdlEvent || GetTextlessKey() == 0)
        return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
        SdlScancodeToDik(event.key.keysym.scancode) == GetTextlessKey())
        CancelTextComposition();
}

// Every record from one event carries the same GetTickCount stamp, taken when the event is handled
// rather than when SDL queued it. The user pointer is not used.
void HandleSdlEvent(const void* sdlEvent, void*)
{
    if (!sdlEvent)
        return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    const DWORD now = GetTickCount();
    switch (event.type)
    {
    // A key with no DIK code still reaches KeyChange as 0. It makes no record there, but its press
    // ends the textless key's text.
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The device reports changes only; typematic repeats are the engine's own business.
        if (event.key.repeat == 0)
            KeyChange(SdlScancodeToDik(event.key.keysym.scancode), event.type == SDL_KEYDOWN, now);
        break;
    case SDL_TEXTINPUT:
        Text(event.text.text, now);
        break;
    case SDL_MOUSEMOTION:
        // Relative motion in window pixels, so a move leaves the absolute pointer position out.
        MouseMove(event.motion.xrel, event.motion.yrel, now);
        break;
    case SDL_MOUSEWHEEL:
    {
        // With a flipped (natural) wheel SDL reports notches with the sign reversed, so they are
        // negated back: y = 1 flipped gives -1 and then -120 to MouseWheel; y = -2 unflipped gives
        // -240.
        const LONG steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        MouseWheel(steps * WHEEL_DELTA, now);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int button = SdlButtonToDi(event.button.button);
        // Buttons past X2 make no record.
        if (button < 0)
            break;
        // Where the button changed: the pointer may be elsewhere by the time the event is read.
        POINT screen;
        // When the event's window id names no window, left and top stay 0 and the point is
        // window-relative. Otherwise a window at (100, 50) with a click at (10, 20) gives (110,
        // 70).
        int left = 0, top = 0;
        if (SDL_Window* window = SDL_GetWindowFromID(event.button.windowID))
            SDL_GetWindowPosition(window, &left, &top);
        screen.x = left + event.button.x;
        screen.y = top + event.button.y;
        MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, now, &screen);
        break;
    }
    case SDL_WINDOWEVENT:
        // Only focus changes are passed on; resizing, moving and other window events make no call.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            FocusChange(false);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            FocusChange(true);
        break;
    default:
        break;
    }
}
} // namespace inputfeed

// The shown name of the key at a DIK position, or an empty string when the code has no row (0
// included). The sources are tried in order: a name the headless layer laid out, then SDL's US
// scan-code name, then the current layout's name.
std::string KeyNameAt(DWORD scanCode)
{
    const auto scancode = static_cast<SDL_Scancode>(inputfeed::DikToSdlScancode(scanCode));
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return std::string();
    // A name set through the headless layer wins over any that SDL would give.
    if (const std::string* laid = headless::LaidKeyName(scanCode))
        return *laid;
    // SDL knows the layout once its video runs; its scan-code names are those of a US keyboard.
    if (headless::IsActive() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return SDL_GetScancodeName(scancode);
    // SDL_GetKeyFromScancode turns the position into the key the current layout puts there, so the
    // name follows the layout: the same DIK code can be named differently on another keyboard.
    return SDL_GetKeyName(SDL_GetKeyFromScancode(scancode));
}
} // namespace plat
