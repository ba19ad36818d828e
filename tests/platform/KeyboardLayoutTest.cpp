// The keyboard layouts of a real display: the window on Xvfb through SDL's X11 driver, the
// layout switched with setxkbmap as a player switches it while the game runs, and keys pressed
// through the X server's test extension (xdotool), so that SDL reads them as it reads a
// keyboard. The keys are named as the layout labels them, and the console's key types nothing
// and leaves the next letter as it is on a German and a French keyboard. Skipped, with a
// message, where Xvfb, setxkbmap or xdotool is not installed.
#include "VirtualDisplay.h"

#include "platform/dinput.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"
#include "platform/input_feed.h"
#include "platform/window_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace plat;

namespace
{
class KeyboardLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "setxkbmap", "xdotool"})
            if (!testsupport::ProgramInstalled(program))
                GTEST_SKIP() << program
                             << " is not installed (packages xvfb, x11-xkb-utils, xdotool): the keyboard "
                                "layouts are not tested here";
        ASSERT_TRUE(m_display.Start("800x600x24")) << "Xvfb did not start";
        headless::Reset();
        testsupport::UseOpenGLOn(m_display, m_env);
        inputfeed::Reset();
        DXUTInit(false, false, false, false);
        ASSERT_TRUE(SUCCEEDED(DXUTCreateWindow(L"Keyboard layouts")));
    }

    void TearDown() override
    {
        SetTextlessKey(0);
        inputfeed::Reset();
        m_env.Set("DORVO_HEADLESS", "1");
        headless::Reset();
    }

    // The window's events as the program's loop reads them, until `done` holds or 10 seconds
    // passed (the X server and SDL are other programs' and the machine's pace); false then.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Switches the display to the layout and lets SDL read its keys: the key `probe` is named
    // `probeName` on it.
    void UseLayout(const char* layout, DWORD probe, const std::string& probeName)
    {
        ASSERT_EQ(testsupport::RunOnDisplay(m_display, {"setxkbmap", layout}), 0) << "setxkbmap " << layout;
        ASSERT_TRUE(PumpUntil([&] { return KeyNameAt(probe) == probeName; }))
            << "the layout " << layout << " did not reach SDL";
    }

    testsupport::VirtualDisplay m_display;
    testsupport::ScopedEnv m_env;
};
} // namespace

// The platform names each key as the display's layout labels it, and follows a layout switched
// while it runs; the console's key has no name of its own where it is a dead key.
TEST_F(KeyboardLayoutTest, KeysAreNamedAsTheDisplaysLayoutLabelsThem)
{
    using Names = std::vector<std::pair<DWORD, std::string>>;
    const Names us = {{DIK_Z, "Z"},         {DIK_Y, "Y"},     {DIK_A, "A"},         {DIK_Q, "Q"},
                      {DIK_SEMICOLON, ";"}, {DIK_GRAVE, "`"}, {DIK_SPACE, "Space"}, {DIK_F1, "F1"}};
    struct Case
    {
        const char* layout;
        Names names;
    };
    const Case cases[] = {
        {"de",
         {{DIK_Z, "Y"},
          {DIK_Y, "Z"},
          {DIK_A, "A"},
          {DIK_Q, "Q"},
          {DIK_SEMICOLON, "\u00F6"},
          {DIK_GRAVE, ""},
          {DIK_SPACE, "Space"},
          {DIK_F1, "F1"}}},
        {"fr",
         {{DIK_Z, "W"},
          {DIK_Y, "Y"},
          {DIK_A, "Q"},
          {DIK_Q, "A"},
          {DIK_SEMICOLON, "M"},
          {DIK_GRAVE, "\u00B2"},
          {DIK_SPACE, "Space"},
          {DIK_F1, "F1"}}},
        {"us", us},
    };
    UseLayout("us", DIK_Z, "Z");
    for (const auto& [key, name] : us)
        EXPECT_EQ(KeyNameAt(key), name) << "us, key " << key;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        UseLayout(c.layout, DIK_Z, c.names.front().second);
        for (const auto& [key, name] : c.names)
            EXPECT_EQ(KeyNameAt(key), name) << "key " << key;
    }
}

// On a German keyboard the console's key is the dead "^": unless the platform forgets it as SDL
// queues the key, the layout puts it on the next letter ("commands" became "ĉommands"). On a
// French keyboard the key types "²", which is no text, and a letter typed just before it in the
// same frame stays. A grave accent typed with other keys (Shift and the dead accent left of
// Backspace, then Space, on a German keyboard; AltGr+7 on a French one) is text.
TEST_F(KeyboardLayoutTest, TheConsolesKeyTypesNothingAndLeavesTheNextLetterAsItIs)
{
    IDirectInput8W* input = nullptr;
    ASSERT_EQ(DI_OK, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &input, nullptr));
    IDirectInputDevice8W* keyboard = nullptr;
    ASSERT_EQ(DI_OK, input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr));
    ASSERT_EQ(DI_OK, keyboard->SetDataFormat(&c_dfDIKeyboard));
    DIPROPDWORD size;
    size.diph.dwSize = sizeof(DIPROPDWORD);
    size.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    size.diph.dwHow = DIPH_DEVICE;
    size.dwData = 128;
    ASSERT_EQ(DI_OK, keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph));
    ASSERT_EQ(DI_OK, keyboard->Acquire());
    SetTextlessKey(DIK_GRAVE);

    // The keys go to the window under the pointer (no window manager).
    POINT origin;
    int width = 0, height = 0;
    ASSERT_TRUE(detail::Backend().GetClientArea(origin, width, height));
    ASSERT_EQ(
        testsupport::RunOnDisplay(m_display, {"xdotool", "mousemove", std::to_string(origin.x + width / 2),
                                              std::to_string(origin.y + height / 2)}),
        0);

    struct Case
    {
        const char* layout;
        DWORD probe; // a key the layout names
        const char* probeName;
        // xdotool's commands; the numbers are X key codes: 49 the key left of 1, 21 the key left
        // of Backspace, 26 E, 38 A, 56 B, 16 7, 65 Space, 50 left Shift, 108 right Alt.
        std::vector<std::string> keys;
        std::u32string typed;
    };
    const Case cases[] = {
        {"de",
         DIK_Z,
         "Y",
         {"key", "49", "26", "keydown", "50", "key", "21", "keyup", "50", "key", "65"},
         U"e`"},
        {"fr",
         DIK_A,
         "Q",
         {"key", "--delay", "0", "38", "49", "56", "keydown", "108", "key", "16", "keyup", "108"},
         U"qb`"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        UseLayout(c.layout, c.probe, c.probeName);
        ASSERT_EQ(KeyNameAt(c.probe), c.probeName);
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), c.keys.begin(), c.keys.end());
        command.insert(command.end(), {"key", "Escape"}); // the end of the keys
        ASSERT_EQ(testsupport::RunOnDisplay(m_display, command), 0);

        std::u32string typed;
        std::vector<DWORD> consoleKey;
        const bool ended = PumpUntil(
            [&]
            {
                std::vector<DIDEVICEOBJECTDATA> records(128);
                DWORD count = static_cast<DWORD>(records.size());
                if (FAILED(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0)))
                    return false;
                bool escapeUp = false;
                for (DWORD i = 0; i < count; ++i)
                {
                    const DIDEVICEOBJECTDATA& record = records[i];
                    if (record.dwOfs == DIKOFS_TEXT)
                        typed += static_cast<char32_t>(record.dwData);
                    else if (record.dwOfs == DIK_GRAVE)
                        consoleKey.push_back(record.dwData);
                    escapeUp = escapeUp || (record.dwOfs == DIK_ESCAPE && record.dwData == 0);
                }
                return escapeUp;
            });
        ASSERT_TRUE(ended) << "the keys did not all come";
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(consoleKey, (std::vector<DWORD>{0x80, 0})) << "the console's key went down and up";
    }
    keyboard->Release();
    input->Release();
}
