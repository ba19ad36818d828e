/*
 * Tests the DirectInput 8 layer that serves input pushed through inputfeed. Key changes, mouse
 * buttons, moves and wheel steps, typed text and focus changes come back as buffered
 * DIDEVICEOBJECTDATA records and as state snapshots, read through a keyboard and a mouse device.
 * The fixture creates one interface plus an acquired keyboard and mouse, each with an 8-record
 * buffer. On teardown it releases all three and checks that no device or interface is still alive.
 * inputfeed::Reset runs before and after each fixture test, so feed state cannot carry over
 * between tests.
 */
#include "platform/dinput.h"
#include "platform/headless.h"
#include "platform/input_feed.h"
#include "platform/window_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include <utility>
#include <vector>

using namespace plat;

namespace
{
class DInputTest : public ::testing::Test
{
protected:
    // The feed is reset before the devices exist, so they start with nothing queued. The interface
    // must be created before either device can be made from it.
    void SetUp() override
    {
        inputfeed::Reset();
        ASSERT_EQ(DI_OK,
                  DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &m_input, nullptr));
        m_keyboard = Create(GUID_SysKeyboard, c_dfDIKeyboard, 8);
        m_mouse = Create(GUID_SysMouse, c_dfDIMouse, 8);
    }

    // Both devices are released before the interface that made them. The zero live counts then
    // catch any device or interface a test left unreleased.
    void TearDown() override
    {
        m_keyboard->Release();
        m_mouse->Release();
        m_input->Release();
        EXPECT_EQ(0, dinputtest::LiveDevices());
        EXPECT_EQ(0, dinputtest::LiveInterfaces());
        inputfeed::Reset();
    }

    // Follows DirectInput's setup order: cooperative level, data format, buffer size, then
    // Acquire. bufferSize is the number of records the device queues before it reports an
    // overflow. Each step uses EXPECT rather than ASSERT, so the helper still returns the device
    // pointer to the caller.
    IDirectInputDevice8W* Create(DIDEVICEGUID kind, const DIDATAFORMAT& format, DWORD bufferSize)
    {
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(DI_OK, m_input->CreateDevice(kind, &device, nullptr));
        EXPECT_EQ(DI_OK, device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
        EXPECT_EQ(DI_OK, device->SetDataFormat(&format));
        // Both header sizes must be filled in for the property call. DIPH_DEVICE applies the value
        // to the whole device rather than to one object.
        DIPROPDWORD size;
        size.diph.dwSize = sizeof(DIPROPDWORD);
        size.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        size.diph.dwHow = DIPH_DEVICE;
        size.dwData = bufferSize;
        EXPECT_EQ(DI_OK, device->SetProperty(DIPROP_BUFFERSIZE, &size.diph));
        EXPECT_EQ(DI_OK, device->Acquire());
        return device;
    }

    // Takes up to 64 records in one call. With flags 0 the read removes them, so a second Drain
    // sees only newer input. count goes in as the room available and comes back as the number
    // filled. DI_BUFFEROVERFLOW is a success code, so records are still kept in that case. Only a
    // failed call yields an empty vector, and hr goes to the caller through result.
    static std::vector<DIDEVICEOBJECTDATA> Drain(IDirectInputDevice8W* device, HRESULT* result = nullptr)
    {
        std::vector<DIDEVICEOBJECTDATA> records(64);
        DWORD count = static_cast<DWORD>(records.size());
        const HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0);
        if (result)
            *result = hr;
        records.resize(FAILED(hr) ? 0 : count);
        return records;
    }

    // The fixture owns all three pointers and releases each in TearDown.
    IDirectInput8W* m_input = nullptr;
    IDirectInputDevice8W* m_keyboard = nullptr;
    IDirectInputDevice8W* m_mouse = nullptr;
};
} // namespace

// Covers the scan-code table, including unknown codes. SDL code 0 and code 300, which is past the
// table, both map to 0.
TEST(DInputKeyTableTest, SdlScanCodesMapToDirectInputCodes)
{
    // SDL scan codes are USB usage numbers.
    struct Case
    {
        int sdl;
        DWORD dik;
    };
    const Case cases[] = {
        {4, DIK_A},
        {29, DIK_Z},
        {30, 0x02 /* 1 */},
        {39, DIK_0},
        {40, DIK_RETURN},
        {41, DIK_ESCAPE},
        {42, DIK_BACK},
        {43, DIK_TAB},
        {44, DIK_SPACE},
        {45, DIK_MINUS},
        {47, DIK_LBRACKET},
        {49, DIK_BACKSLASH},
        {51, DIK_SEMICOLON},
        {53, DIK_GRAVE},
        {56, DIK_SLASH},
        {58, DIK_F1},
        {69, DIK_F12},
        {73, DIK_INSERT},
        {76, DIK_DELETE},
        {79, DIK_RIGHT},
        {80, DIK_LEFT},
        {81, DIK_DOWN},
        {82, DIK_UP},
        {85, DIK_MULTIPLY},
        {88, DIK_NUMPADENTER},
        {224, DIK_LCONTROL},
        {225, DIK_LSHIFT},
        {226, DIK_LMENU},
        {227, DIK_LWIN},
        {228, DIK_RCONTROL},
        {229, DIK_RSHIFT},
        {230, DIK_RMENU},
        {0, 0},
        {300, 0},
    };
    for (const Case& c : cases)
    {
        // Puts the SDL code in any failure message, so the failing case can be identified.
        SCOPED_TRACE(c.sdl);
        EXPECT_EQ(c.dik, inputfeed::SdlScancodeToDik(c.sdl));
    }
    // SDL counts left, middle, right; DirectInput left, right, middle.
    EXPECT_EQ(0, inputfeed::SdlButtonToDi(1));
    EXPECT_EQ(2, inputfeed::SdlButtonToDi(2));
    EXPECT_EQ(1, inputfeed::SdlButtonToDi(3));
    EXPECT_EQ(-1, inputfeed::SdlButtonToDi(9));
}

// Sequence numbers come from one counter shared by the keyboard and the mouse. This lets records
// read from the two devices be ordered against each other. The timestamps are the times passed to
// the feed.
TEST_F(DInputTest, RecordsCarryTimeAndSequenceRisingAcrossDevices)
{
    inputfeed::KeyChange(DIK_SPACE, true, 100);
    inputfeed::MouseButton(0, true, 110);
    inputfeed::MouseWheel(-WHEEL_DELTA, 115);
    inputfeed::KeyChange(DIK_SPACE, false, 120);

    const auto keys = Drain(m_keyboard);
    const auto mouse = Drain(m_mouse);
    ASSERT_EQ(2u, keys.size());
    ASSERT_EQ(2u, mouse.size());
    EXPECT_EQ(DIK_SPACE, keys[0].dwOfs);
    // 0x80 marks a press and 0 a release.
    EXPECT_EQ(0x80u, keys[0].dwData);
    EXPECT_EQ(100u, keys[0].dwTimeStamp);
    EXPECT_EQ(0u, keys[1].dwData);
    EXPECT_EQ(DIMOFS_BUTTON0, mouse[0].dwOfs);
    EXPECT_EQ(DIMOFS_Z, mouse[1].dwOfs);
    // The wheel delta is stored in the unsigned dwData. Casting back to LONG recovers
    // -WHEEL_DELTA, which is -120.
    EXPECT_EQ(-120, static_cast<LONG>(mouse[1].dwData));
    EXPECT_LT(keys[0].dwSequence, mouse[0].dwSequence);
    EXPECT_LT(mouse[0].dwSequence, mouse[1].dwSequence);
    EXPECT_LT(mouse[1].dwSequence, keys[1].dwSequence);
    // The first Drain removed both key records, so nothing is left.
    EXPECT_TRUE(Drain(m_keyboard).empty());
}

// Consecutive moves are summed into one X record and one Y record. Fifty moves of (2,-1) give 100
// and -50. Fifty moves of (1,0) after the click give one X record of 50 and no Y record. The five
// records fit in the 8-record buffer, so the result is DI_OK with both button records kept.
TEST_F(DInputTest, FastMouseMotionIsMergedSoButtonsAreNeverDropped)
{
    // Far more motion than the 8-record buffer holds, with a click in the middle.
    for (int i = 0; i < 50; ++i)
        inputfeed::MouseMove(2, -1, 10);
    inputfeed::MouseButton(1, true, 20);
    for (int i = 0; i < 50; ++i)
        inputfeed::MouseMove(1, 0, 30);
    inputfeed::MouseButton(1, false, 40);

    HRESULT result = DI_OK;
    const auto mouse = Drain(m_mouse, &result);
    EXPECT_EQ(DI_OK, result);
    ASSERT_EQ(5u, mouse.size());
    EXPECT_EQ(DIMOFS_X, mouse[0].dwOfs);
    EXPECT_EQ(100, static_cast<LONG>(mouse[0].dwData));
    EXPECT_EQ(DIMOFS_Y, mouse[1].dwOfs);
    EXPECT_EQ(-50, static_cast<LONG>(mouse[1].dwData));
    // DIMOFS_BUTTON0 + 1 is the offset of the second button, which SDL button index 1 maps to.
    EXPECT_EQ(DIMOFS_BUTTON0 + 1, mouse[2].dwOfs);
    EXPECT_EQ(DIMOFS_X, mouse[3].dwOfs);
    EXPECT_EQ(50, static_cast<LONG>(mouse[3].dwData));
    EXPECT_EQ(DIMOFS_BUTTON0 + 1, mouse[4].dwOfs);
}

// What the layout typed comes one character a record, among the key records in the order it was
// typed; with Ctrl or the left Alt held nothing is typed, while the right Alt (AltGr) types.
TEST_F(DInputTest, TypedTextComesAsRecordsAmongTheKeys)
{
    // The sequence below yields 12 records, more than the default 8, so the keyboard is recreated
    // with room for 32.
    m_keyboard->Release();
    m_keyboard = Create(GUID_SysKeyboard, c_dfDIKeyboard, 32);
    inputfeed::KeyChange(DIK_Y, true, 1);
    inputfeed::Text("z", 1); // a German keyboard's Z sits where the US one has Y
    inputfeed::KeyChange(DIK_Y, false, 2);
    // Gives two text records, ë and _. The newline is a control character and produces no record.
    inputfeed::Text("\u00EB_\n", 3); // two characters; a control character is no text
    // With left Ctrl or left Alt held, the "a" is dropped. With right Alt held, "@" still comes as
    // text.
    inputfeed::KeyChange(DIK_LCONTROL, true, 4);
    inputfeed::Text("a", 4);
    inputfeed::KeyChange(DIK_LCONTROL, false, 5);
    inputfeed::KeyChange(DIK_LMENU, true, 6);
    inputfeed::Text("a", 6);
    inputfeed::KeyChange(DIK_LMENU, false, 7);
    inputfeed::KeyChange(DIK_RMENU, true, 8);
    inputfeed::Text("@", 8);
    inputfeed::KeyChange(DIK_RMENU, false, 9);
    const std::vector<DIDEVICEOBJECTDATA> records = Drain(m_keyboard);
    std::vector<std::pair<DWORD, DWORD>> seen;
    for (const DIDEVICEOBJECTDATA& record : records)
        seen.emplace_back(record.dwOfs, record.dwData);
    // ë arrives as its code point, 0xEB, in dwData. Each text record sits between the key records
    // it was typed among.
    const std::vector<std::pair<DWORD, DWORD>> expected = {
        {DIK_Y, 0x80},      {DIKOFS_TEXT, 'z'},   {DIK_Y, 0},         {DIKOFS_TEXT, 0xEB},
        {DIKOFS_TEXT, '_'}, {DIK_LCONTROL, 0x80}, {DIK_LCONTROL, 0},  {DIK_LMENU, 0x80},
        {DIK_LMENU, 0},     {DIK_RMENU, 0x80},    {DIKOFS_TEXT, '@'}, {DIK_RMENU, 0},
    };
    EXPECT_EQ(seen, expected);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_GT(records[i].dwSequence, records[i - 1].dwSequence);
    // The text offset's low byte indexes a slot in the 256-byte key state. That slot stays 0
    // because text records never set key state.
    BYTE keys[256];
    ASSERT_EQ(DI_OK, m_keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(keys[DIKOFS_TEXT & 0xFF], 0) << "text is no key";
}

// The console's key types nothing, whatever the layout makes of it, and nothing else is lost:
// the sequences SDL gives on a French keyboard (the key types "²", again and again while held),
// a German one (the key is the dead "^": a second press completes it) and a US one.
TEST_F(DInputTest, TheTextlessKeysOwnTextIsNoTextOnEveryLayout)
{
    enum Kind
    {
        Down,
        Up,
        Typed
    };
    struct Step
    {
        Kind kind;
        DWORD key;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // These are the characters expected when DIK_GRAVE is the textless key.
        std::u32string typed; // the text records' characters
    };
    const Case cases[] = {
        {"French: the key, then a letter",
         {{Down, DIK_GRAVE, ""},
          {Typed, 0, "\u00B2"},
          {Up, DIK_GRAVE, ""},
          {Down, DIK_T, ""},
          {Typed, 0, "t"}},
         U"t"},
        {"French: the key held repeats its text",
         {{Down, DIK_GRAVE, ""},
          {Typed, 0, "\u00B2"},
          {Typed, 0, "\u00B2"},
          {Typed, 0, "\u00B2"},
          {Up, DIK_GRAVE, ""}},
         U""},
        {"French: AltGr+7 types the grave accent",
         {{Down, DIK_RMENU, ""}, {Down, 0x08, ""}, {Typed, 0, "`"}, {Up, 0x08, ""}, {Up, DIK_RMENU, ""}},
         U"`"},
        {"French: a letter pressed while the key is held",
         {{Down, DIK_GRAVE, ""},
          {Typed, 0, "\u00B2"},
          {Down, DIK_A, ""},
          {Typed, 0, "a"},
          {Up, DIK_A, ""},
          {Up, DIK_GRAVE, ""}},
         U"a"},
        {"French: a key without a code of ours pressed while the key is held",
         {{Down, DIK_GRAVE, ""}, {Down, 0, ""}, {Typed, 0, "x"}},
         U"x"},
        {"German: the dead key completed by its second press",
         {{Down, DIK_GRAVE, ""},
          {Up, DIK_GRAVE, ""},
          {Down, DIK_GRAVE, ""},
          {Typed, 0, "^"},
          {Up, DIK_GRAVE, ""}},
         U""},
        {"German: the key, then a letter",
         {{Down, DIK_GRAVE, ""}, {Up, DIK_GRAVE, ""}, {Down, DIK_E, ""}, {Typed, 0, "e"}, {Up, DIK_E, ""}},
         U"e"},
        {"German: a circumflex typed before the key stays",
         {{Down, DIK_SPACE, ""},
          {Typed, 0, "^"},
          {Up, DIK_SPACE, ""},
          {Down, DIK_GRAVE, ""},
          {Up, DIK_GRAVE, ""}},
         U"^"},
        {"US: the key, also with Shift",
         {{Down, DIK_GRAVE, ""},
          {Typed, 0, "`"},
          {Up, DIK_GRAVE, ""},
          {Down, DIK_LSHIFT, ""},
          {Down, DIK_GRAVE, ""},
          {Typed, 0, "~"},
          {Up, DIK_GRAVE, ""},
          {Up, DIK_LSHIFT, ""}},
         U""},
    };
    // With 64 records of room, even the longest case cannot overflow and lose records.
    m_keyboard->Release();
    m_keyboard = Create(GUID_SysKeyboard, c_dfDIKeyboard, 64);
    // Each case runs twice: once with DIK_GRAVE as the textless key, and once with none (0), where
    // every typed character must come through.
    for (const bool textless : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (textless ? "" : ", no textless key"));
            // Resetting per case clears the held keys, modifiers and composition left by the
            // previous case.
            inputfeed::Reset();
            SetTextlessKey(textless ? DWORD{DIK_GRAVE} : DWORD{0});
            std::u32string everything;
            DWORD time = 0;
            for (const Step& step : c.steps)
            {
                if (step.kind == Typed)
                {
                    inputfeed::Text(step.text, ++time);
                    // Widens the UTF-8 text so it can be compared by code point against the text
                    // records' dwData.
                    for (const wchar_t w : ToWide(step.text))
                        everything += static_cast<char32_t>(w);
                }
                else
                    inputfeed::KeyChange(step.key, step.kind == Down, ++time);
            }
            std::u32string typed;
            std::size_t keys = 0;
            for (const DIDEVICEOBJECTDATA& record : Drain(m_keyboard))
            {
                if (record.dwOfs == DIKOFS_TEXT)
                    typed += static_cast<char32_t>(record.dwData);
                else
                    ++keys;
            }
            // Example: in "French: the key held repeats its text" all three ² are dropped, so the
            // expected text is empty. Without a textless key the expected text is "²²²".
            EXPECT_EQ(typed, textless ? c.typed : everything);
            std::size_t presses = 0;
            // A step with key 0 has no DirectInput code and gives no key record, so it is not
            // counted. In the "without a code of ours" case this leaves one press, the grave.
            for (const Step& step : c.steps)
                presses += step.kind != Typed && step.key != 0 ? 1 : 0;
            EXPECT_EQ(keys, presses) << "every key record comes";
        }
    // The textless key is a global setting, so it is cleared here to keep it from affecting later
    // tests.
    SetTextlessKey(0);
}

// On a German keyboard the console's key is a dead key: unless the layout forgets it as the key
// goes down and up, it falls on the next letter ("commands" became "ĉommands"), within the
// same frame too, so it is forgotten as SDL queues the key's events. Other keys keep theirs.
TEST_F(DInputTest, TheTextlessKeyForgetsTheDeadKeyAsSdlQueuesIt)
{
    // The backend is requested before headless::IsActive is checked.
    detail::Backend();
    ASSERT_TRUE(headless::IsActive()) << "run with DORVO_HEADLESS=1";
    // Builds a zeroed SDL key event that sets only the type, scan code and repeat flag.
    const auto key = [](Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        return event;
    };
    // A press, one auto-repeat and a release of the grave key.
    const SDL_Event grave[] = {key(SDL_KEYDOWN, SDL_SCANCODE_GRAVE), key(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, 1),
                               key(SDL_KEYUP, SDL_SCANCODE_GRAVE)};
    const SDL_Event letter = key(SDL_KEYDOWN, SDL_SCANCODE_E);
    // The cancel counter may already be nonzero, so counts are compared relative to this value.
    const int before = headless::TextCompositionCancels();
    for (const SDL_Event& event : grave)
        inputfeed::ForgetTextlessKeysComposition(&event);
    EXPECT_EQ(headless::TextCompositionCancels(), before) << "no textless key, nothing forgotten";

    SetTextlessKey(DIK_GRAVE);
    for (const SDL_Event& event : grave)
        inputfeed::ForgetTextlessKeysComposition(&event);
    // With DIK_GRAVE set as textless, each of the three events cancels the composition once,
    // giving before + 3.
    EXPECT_EQ(headless::TextCompositionCancels(), before + 3) << "down, each repeat and up";
    // A letter is not the textless key, so its event leaves the count unchanged.
    inputfeed::ForgetTextlessKeysComposition(&letter);
    EXPECT_EQ(headless::TextCompositionCancels(), before + 3);
    SetTextlessKey(0);
}

// Without a display the keys have the names of a US keyboard; a layout laid over them names
// the keys by what it prints on them, by position.
TEST(DInputKeyNamesTest, KeysAreNamedAsTheLayoutLabelsThem)
{
    ASSERT_TRUE(headless::IsActive()) << "run with DORVO_HEADLESS=1";
    // Clears any key names set by an earlier test, so the US names apply.
    headless::Reset();
    EXPECT_EQ(KeyNameAt(DIK_Z), "Z");
    EXPECT_EQ(KeyNameAt(DIK_A), "A");
    EXPECT_EQ(KeyNameAt(DIK_GRAVE), "`");
    EXPECT_EQ(KeyNameAt(DIK_SPACE), "Space");
    // Code 0 and the text offset are not keys, so both have empty names.
    EXPECT_EQ(KeyNameAt(0), "");
    EXPECT_EQ(KeyNameAt(DIKOFS_TEXT), "");
    // The overlay renames only the keys it lists; every other key keeps its US name.
    headless::SetKeyNames({{DIK_Z, "W"}, {DIK_A, "Q"}, {DIK_GRAVE, "\u00B2"}});
    EXPECT_EQ(KeyNameAt(DIK_Z), "W");
    EXPECT_EQ(KeyNameAt(DIK_A), "Q");
    EXPECT_EQ(KeyNameAt(DIK_GRAVE), "\u00B2");
    EXPECT_EQ(KeyNameAt(DIK_X), "X") << "a key the layout leaves alone";
    // Reset removes the overlay and brings back the US names.
    headless::Reset();
    EXPECT_EQ(KeyNameAt(DIK_Z), "Z");
}

// A button record says where the pointer was when the button changed, also when moves follow
// it before the next read.
TEST_F(DInputTest, ButtonRecordsCarryThePointersPosition)
{
    POINT at;
    at.x = 120;
    at.y = -7;
    // The position passed with the button is stored in that button's record.
    inputfeed::MouseButton(0, true, 1, &at);
    inputfeed::MouseMove(300, 20, 2);
    at.x = 421;
    at.y = 28;
    inputfeed::MouseButton(0, false, 3, &at);
    const std::vector<DIDEVICEOBJECTDATA> records = Drain(m_mouse);
    // Four records: the press, X 300, Y 20 and the release. The move does not alter the position
    // saved in the press record.
    ASSERT_EQ(records.size(), 4u);
    LONG x = 0, y = 0;
    // uAppData packs the pointer position, and ReadPointerData unpacks it into x and y.
    ReadPointerData(records[0].uAppData, x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, -7);
    ReadPointerData(records[3].uAppData, x, y);
    EXPECT_EQ(x, 421);
    EXPECT_EQ(y, 28);
    // Each coordinate is clamped to the signed 16-bit range, so 40000 becomes 32767 and -40000
    // becomes -32768.
    ReadPointerData(MakePointerData(40000, -40000), x, y);
    EXPECT_EQ(x, 32767);
    EXPECT_EQ(y, -32768);
}

// Ten presses go into an 8-record buffer. The first eight are kept and the last two are dropped,
// which is why keys[0] is still DIK_Q.
TEST_F(DInputTest, AFullBufferKeepsTheOldestAndReportsTheOverflow)
{
    for (DWORD key = DIK_Q; key < DIK_Q + 10; ++key)
        inputfeed::KeyChange(key, true, 5);
    HRESULT result = DI_OK;
    const auto keys = Drain(m_keyboard, &result);
    EXPECT_EQ(DI_BUFFEROVERFLOW, result);
    ASSERT_EQ(8u, keys.size());
    EXPECT_EQ(DWORD(DIK_Q), keys[0].dwOfs);
    // The overflow is reported only once; the next read returns DI_OK.
    Drain(m_keyboard, &result);
    EXPECT_EQ(DI_OK, result);
}

// The foreground cooperative level set in Create ties acquisition to the window's focus.
TEST_F(DInputTest, FocusLossTakesAcquisitionUntilTheWindowIsInFrontAgain)
{
    inputfeed::KeyChange(DIK_A, true, 1);
    inputfeed::FocusChange(false);
    // This key arrives while the window is out of focus, so it is not recorded.
    inputfeed::KeyChange(DIK_B, true, 2); // another window's key

    HRESULT result = DI_OK;
    Drain(m_keyboard, &result);
    // The first read after focus is lost reports DIERR_INPUTLOST. Later reads report
    // DIERR_NOTACQUIRED, and Acquire is refused until focus returns.
    EXPECT_EQ(DIERR_INPUTLOST, result);
    Drain(m_keyboard, &result);
    EXPECT_EQ(DIERR_NOTACQUIRED, result);
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, m_keyboard->Acquire());

    inputfeed::FocusChange(true);
    EXPECT_EQ(DI_OK, m_keyboard->Acquire());
    // Records queued before the focus loss are gone after reacquiring.
    EXPECT_TRUE(Drain(m_keyboard, &result).empty());
    EXPECT_EQ(DI_OK, result);
    // The key held before the switch counts as released.
    BYTE keys[256];
    ASSERT_EQ(DI_OK, m_keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(0, keys[DIK_A]);
    EXPECT_EQ(0, keys[DIK_B]);
}

// Mouse motion in a snapshot is the sum of moves since the last poll: 3 + (-1) = 2 for X and 4 + 0
// = 4 for Y. Reading the state resets the motion, while held buttons stay held.
TEST_F(DInputTest, StateSnapshotsHoldKeysButtonsAndMotionSinceTheLastPoll)
{
    inputfeed::KeyChange(DIK_LEFT, true, 1);
    inputfeed::MouseButton(0, true, 1);
    inputfeed::MouseMove(3, 4, 1);
    inputfeed::MouseMove(-1, 0, 2);

    BYTE keys[256];
    ASSERT_EQ(DI_OK, m_keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(0x80, keys[DIK_LEFT]);
    EXPECT_EQ(0, keys[DIK_RIGHT]);
    DIMOUSESTATE state;
    ASSERT_EQ(DI_OK, m_mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(2, state.lX);
    EXPECT_EQ(4, state.lY);
    EXPECT_EQ(0x80, state.rgbButtons[0]);
    ASSERT_EQ(DI_OK, m_mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(0, state.lX);
    EXPECT_EQ(0x80, state.rgbButtons[0]);
    // The size passed must match DIMOUSESTATE. A 256-byte keyboard array is rejected with
    // DIERR_INVALIDPARAM.
    EXPECT_EQ(DIERR_INVALIDPARAM, m_mouse->GetDeviceState(sizeof(keys), keys));
}
