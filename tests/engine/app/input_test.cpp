/*
 * Checks the input layer from the key tables up to the input manager, with no window or real
 * device. The table tests convert between virtual keys, engine key codes, SDL scancodes and
 * control characters. The manager tests send messages through the On... calls, call PollInput,
 * then read the device states, since a state reflects what the latest poll took from its driver.
 * Held state, the previous poll's state and the list of changes are checked separately because a
 * press and release between two polls shows in the list alone. Small local drivers stand in for
 * devices that ignore messages, and some tests leave a device without a driver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/app/Input.h"
#include "engine/app/InputCallbackDrivers.h"
#include "engine/app/KeyTable.h"
#include "platform/SdlInput.h"

#include <SDL.h>

namespace {

using Ostrel::CInputManager;
using Ostrel::SKeyEvent;

TEST(KeyTable, VirtualKeysMapToKeyCodes)
{
    // A virtual key is the Windows key number and a scan code is the engine's key code; -1 means
    // that the key has no code.
    struct SCase {
        int32_t virtualKey;
        int32_t scanCode;
    };
    const SCase cases[] = {
        {0x1B, 0x01}, {'1', 0x02}, {'0', 0x0B}, {'Q', 0x10}, {'A', 0x1E}, {'Z', 0x2C}, {0x0D, 0x1C},
        {0x11, 0x1D}, {0xA2, 0x1D}, {0x10, 0x2A}, {0xA1, 0x36}, {0xA4, 0x38}, {0xA5, 0xB8}, {0xA3, 0x9D},
        {0x70, 0x3B}, {0x79, 0x44}, {0x7A, 0x57}, {0x7E, 0x66}, {0x60, 0x52}, {0x2C, 0xB7}, {0x26, 0xC8},
        {0x2E, 0xD3}, {0x5D, 0xDD}, {0xBD, 0x0C}, {0xC0, 0x29},
        // No entry: the plain Alt key, the right-hand plain Shift has none of its own, out of range.
        {0x12, -1}, {0xFF, -1}, {-1, -1}, {256, -1},
    };
    // The key is printed with a failure because every case shares the one expectation line.
    for (const SCase& test : cases) {
        EXPECT_EQ(Ostrel::VirtualKeyToScanCode(test.virtualKey), test.scanCode) << test.virtualKey;
    }
    // Left Control's code maps back to the left-Control key: the later pair wins.
    EXPECT_EQ(Ostrel::ScanCodeToVirtualKey(0x1D), 0xA2);
    // The reverse lookup uses the same -1 for a code that no virtual key owns.
    EXPECT_EQ(Ostrel::ScanCodeToVirtualKey(0x9C), -1);
}

// The key rows of a standard keyboard: letters and digits in row order, the function keys and the
// keypad, each key's code the next of its row.
TEST(KeyTable, KeyRowsFollowTheKeyboard)
{
    struct SRow {
        const char* keys;
        int32_t firstScanCode;
    };
    const SRow rows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const SRow& row : rows) {
        // Each key's code is the row's first plus its index: E is at index 2 of QWERTYUIOP, so it
        // must give 0x10 + 2 = 0x12.
        for (int32_t index = 0; row.keys[index] != '\0'; ++index) {
            EXPECT_EQ(Ostrel::VirtualKeyToScanCode(row.keys[index]), row.firstScanCode + index) << row.keys[index];
        }
    }
    // F1-F10 run on from 0x3B; F11 and F12 sit apart.
    for (int32_t index = 0; index < 10; ++index) {
        EXPECT_EQ(Ostrel::VirtualKeyToScanCode(0x70 + index), 0x3B + index) << "F" << index + 1;
    }
    // Continuing the F1-F10 run would give 0x3B + 11 = 0x46 for F12, so it needs a check of its
    // own. F11 is among the cases of the first test.
    EXPECT_EQ(Ostrel::VirtualKeyToScanCode(0x7B), 0x58);
    // Keypad digits 0-9.
    const int32_t keypad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    // Keypad codes do not rise with the digit, hence the lookup array: digit 7 is virtual key 0x67
    // and must give 0x47, while digit 0 gives 0x52.
    for (int32_t digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(Ostrel::VirtualKeyToScanCode(0x60 + digit), keypad[digit]) << "keypad " << digit;
    }
}

// Every entry leads back to itself; only the plain Control key shares its code with left Control,
// and the code maps back to left Control.
TEST(KeyTable, EveryEntryRoundTripsAndNoCodeIsShared)
{
    int virtualKeys = 0;
    int scanCodes = 0;
    // One counter serves both directions: each value from 0 to 255 is tried first as a virtual key
    // and then as a scan code. Both tallies therefore cover the whole byte range.
    for (int32_t code = 0; code < 256; ++code) {
        if (const int32_t scanCode = Ostrel::VirtualKeyToScanCode(code); scanCode >= 0) {
            ++virtualKeys;
            // Plain Control, 0x11, goes to 0x1D and comes back as 0xA2. Any other key that shares
            // a code with a second key would fail here.
            const int32_t back = code == 0x11 ? 0xA2 : code;
            EXPECT_EQ(Ostrel::ScanCodeToVirtualKey(scanCode), back) << std::hex << code;
        }
        if (const int32_t virtualKey = Ostrel::ScanCodeToVirtualKey(code); virtualKey >= 0) {
            ++scanCodes;
            // This direction needs no exception: 0x1D gives 0xA2, and 0xA2 gives 0x1D again.
            EXPECT_EQ(Ostrel::VirtualKeyToScanCode(virtualKey), code) << std::hex << code;
        }
    }
    // One more virtual key than codes: the plain Control key.
    EXPECT_EQ(virtualKeys, scanCodes + 1);
    // The fixed total catches an entry dropped from the table, which the round trips alone would
    // skip silently. With 106 codes there are 107 virtual keys; adding a key with a new code means
    // raising this number.
    EXPECT_EQ(scanCodes, 106);
}

TEST(KeyTable, SdlKeysArriveAsTheMessagesWould)
{
    // Left and right modifiers merge on this path. Right Shift gives 0x2A, the plain Shift code,
    // although the table has 0x36 for virtual key 0xA1, and both Alt keys end as the plain Alt
    // key, which has no code.
    struct SCase {
        SDL_Scancode scancode;
        int32_t engineCode;
    };
    const SCase cases[] = {
        {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x2A},  {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x1D},  {SDL_SCANCODE_LALT, -1},      {SDL_SCANCODE_RALT, -1},
        {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_0, 0x0B},       {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_UP, 0xC8},
    };
    // Two conversions are chained, SDL scancode to virtual key and virtual key to engine code, so
    // a failure can come from either one.
    for (const SCase& test : cases) {
        EXPECT_EQ(Ostrel::VirtualKeyToScanCode(Ostrel::Platform::SdlScancodeToVirtualKey(test.scancode)),
                  test.engineCode)
            << test.scancode;
    }
}

TEST(KeyTable, ControlCharacters)
{
    using Ostrel::Platform::ControlCharacterOfKey;
    // With Control held a letter gives its place in the alphabet: A is 1, C is 3 and V is 22.
    EXPECT_EQ(ControlCharacterOfKey('A', true), 1);
    EXPECT_EQ(ControlCharacterOfKey('C', true), 3);
    EXPECT_EQ(ControlCharacterOfKey('V', true), 22);
    EXPECT_EQ(ControlCharacterOfKey('X', true), 24);
    // Zero means that the key makes no control character; without Control, C is an ordinary
    // letter.
    EXPECT_EQ(ControlCharacterOfKey('C', false), 0);
    // Enter, Tab and Backspace give their characters without Control being held.
    EXPECT_EQ(ControlCharacterOfKey(0x0D, false), 13);
    EXPECT_EQ(ControlCharacterOfKey(0x09, false), 9);
    EXPECT_EQ(ControlCharacterOfKey(0x08, false), 8);
    EXPECT_EQ(ControlCharacterOfKey(0x20, true), 0);
}

// Gives each test a manager whose keyboard and mouse run on the callback drivers. Messages sent to
// the manager collect there and reach the states at the next PollInput.
class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest()
    {
        m_input.GetKeyboard().SetDriver(std::make_unique<Ostrel::Drivers::Callback::CKeyboard>());
        auto mouse = std::make_unique<Ostrel::Drivers::Callback::CMouseDriverCallback>(m_input.GetMouse());
        // Init runs while the local pointer still owns the driver; after the move below, that
        // pointer is null.
        mouse->Init(m_params);
        m_input.GetMouse().SetDriver(std::move(mouse));
        // An 800 x 600 display limits the position to 0..799 across and 0..599 down, which the
        // clamping test relies on.
        m_input.GetMouse().SetDisplaySize(800, 600);
    }

    // Left at its defaults, so these tests supply no system cursor callback; positions come from
    // the mouse messages.
    Ostrel::Input::CDriverParams m_params;
    CInputManager m_input;
};

TEST_F(InputManagerTest, KeysReachTheStateAndTheQueue)
{
    m_input.OnKeyDown(0x1E);
    m_input.OnChar(u'a');
    m_input.OnKeyDown(-1);
    m_input.OnKeyDown(300);
    m_input.PollInput();
    EXPECT_TRUE(m_input.GetKeyboard().IsKeyDown(0x1E));
    // WasKeyDown answers for the poll before the latest one, so the key is down now but was not
    // down before. After the release and the next poll the two answers swap.
    EXPECT_FALSE(m_input.GetKeyboard().WasKeyDown(0x1E));
    m_input.OnKeyUp(0x1E);
    m_input.PollInput();
    EXPECT_FALSE(m_input.GetKeyboard().IsKeyDown(0x1E));
    EXPECT_TRUE(m_input.GetKeyboard().WasKeyDown(0x1E));

    const std::vector<SKeyEvent> events = m_input.TakeKeyEvents();
    // Polling does not drain the queue: the four events sent before the first poll and the release
    // sent before the second are all still here, in the order sent. Taking them is what empties
    // it.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, SKeyEvent::KeyDown);
    EXPECT_EQ(events[1].kind, SKeyEvent::Character);
    EXPECT_EQ(events[1].character, u'a');
    // A key without a code still reaches the queue; the keyboard ignores it and codes above 255.
    EXPECT_EQ(events[2].keyCode, -1);
    EXPECT_EQ(events[3].keyCode, 300);
    EXPECT_EQ(events[4].kind, SKeyEvent::KeyUp);
    EXPECT_TRUE(m_input.GetKeyQueue().empty());
}

TEST_F(InputManagerTest, QueueKeepsTheLast32Events)
{
    // Codes 0 to 39 make 40 events for 32 places, so the oldest eight, 0 to 7, are dropped and 8
    // becomes the front.
    for (int code = 0; code < 40; ++code) {
        m_input.OnKeyDown(code);
    }
    const std::vector<SKeyEvent> events = m_input.TakeKeyEvents();
    ASSERT_EQ(events.size(), 32u);
    EXPECT_EQ(events.front().keyCode, 8);
    EXPECT_EQ(events.back().keyCode, 39);
}

TEST_F(InputManagerTest, MouseIsClampedToTheDisplay)
{
    m_input.OnMouseMove(100, 50);
    m_input.PollInput();
    EXPECT_EQ(m_input.GetMouse().GetX(), 100);
    // The position starts at 0, so the first move to 100 is also a difference of 100.
    EXPECT_EQ(m_input.GetMouse().GetDx(), 100);
    m_input.OnMouseMove(900, -20);
    m_input.PollInput();
    EXPECT_EQ(m_input.GetMouse().GetX(), 799);
    EXPECT_EQ(m_input.GetMouse().GetY(), 0);
    // Differences are taken between clamped positions, not the raw ones sent: 799 - 100 = 699
    // across, although the message said 900, and 0 - 50 = -50 down.
    EXPECT_EQ(m_input.GetMouse().GetDx(), 699);
    EXPECT_EQ(m_input.GetMouse().GetDy(), -50);
}

TEST_F(InputManagerTest, DisplayOfSizeZeroKeepsThePositionAtZero)
{
    // The highest position is normally the size less one, which would be -1 for an empty display.
    // The position must stay at 0 instead of going negative.
    m_input.GetMouse().SetDisplaySize(0, 0);
    m_input.OnMouseMove(10, 10);
    m_input.PollInput();
    EXPECT_EQ(m_input.GetMouse().GetX(), 0);
    EXPECT_EQ(m_input.GetMouse().GetY(), 0);
}

TEST_F(InputManagerTest, WheelAndButtons)
{
    m_input.OnMouseWheel(120);
    m_input.OnMouseWheel(120);
    m_input.OnMouseButtonDown(1);
    m_input.OnMouseButtonDown(7);
    m_input.PollInput();
    // Wheel messages between two polls add up: 120 + 120 = 240.
    EXPECT_EQ(m_input.GetMouse().GetWheel(), 240);
    EXPECT_TRUE(m_input.GetMouse().IsButtonDown(1));
    EXPECT_FALSE(m_input.GetMouse().WasButtonDown(1));
    m_input.OnMouseButtonUp(1);
    m_input.PollInput();
    // The wheel value belongs to one poll and falls back to 0 when no message came, while the
    // total carries on from poll to poll.
    EXPECT_EQ(m_input.GetMouse().GetWheel(), 0);
    EXPECT_EQ(m_input.GetMouse().GetWheelTotal(), 240);
    EXPECT_FALSE(m_input.GetMouse().IsButtonDown(1));
    EXPECT_TRUE(m_input.GetMouse().WasButtonDown(1));
}

TEST_F(InputManagerTest, EveryPressAndReleaseBetweenTwoPollsIsAnEventInOrder)
{
    using Ostrel::SMouseButtonEvent;
    const Ostrel::CMouseState& mouse = m_input.GetMouse();
    // A click quicker than a frame: neither state shows it, the events do.
    m_input.OnMouseButtonDown(0);
    m_input.OnMouseButtonUp(0);
    m_input.PollInput();
    EXPECT_FALSE(mouse.IsButtonDown(0));
    EXPECT_FALSE(mouse.WasButtonDown(0));
    // The list keeps the order, so a press followed by a release can be told from a release
    // followed by a press, though both changes concern the same button.
    EXPECT_EQ(mouse.GetButtonEvents(), (std::vector<SMouseButtonEvent>{{0, true}, {0, false}}));
    EXPECT_TRUE(mouse.WasPressed(0));
    EXPECT_TRUE(mouse.WasReleased(0));
    m_input.PollInput();
    EXPECT_TRUE(mouse.GetButtonEvents().empty()) << "each event is one poll's";
    EXPECT_FALSE(mouse.WasPressed(0));

    // A held right button released and pressed again, a second press that changes nothing, and a
    // button the mouse does not have.
    m_input.OnMouseButtonDown(1);
    m_input.PollInput();
    m_input.OnMouseButtonUp(1);
    m_input.OnMouseButtonDown(2);
    m_input.OnMouseButtonDown(1);
    m_input.OnMouseButtonDown(1);
    m_input.OnMouseButtonDown(5);
    m_input.PollInput();
    // Button 1 was already held from the earlier poll, so its release comes first, then the press
    // of button 2, then the new press of button 1. The repeated press finds button 1 already down
    // and adds nothing, nor does button 5.
    EXPECT_EQ(mouse.GetButtonEvents(), (std::vector<SMouseButtonEvent>{{1, false}, {2, true}, {1, true}}));
    EXPECT_TRUE(mouse.IsButtonDown(1));
}

TEST_F(InputManagerTest, EveryKeyPressAndReleaseBetweenTwoPollsIsATransitionInOrder)
{
    using Ostrel::SKeyTransition;
    const Ostrel::CKeyboardState& keyboard = m_input.GetKeyboard();
    // A tap quicker than a frame: neither state shows it, the transitions do.
    m_input.OnKeyDown(5);
    m_input.OnKeyUp(5);
    m_input.PollInput();
    EXPECT_FALSE(keyboard.IsKeyDown(5));
    EXPECT_FALSE(keyboard.WasKeyDown(5));
    // Transitions follow the same rule as mouse button events: the list belongs to one poll and
    // keeps the order of the messages.
    EXPECT_EQ(keyboard.GetKeyTransitions(), (std::vector<SKeyTransition>{{5, true}, {5, false}}));
    EXPECT_TRUE(keyboard.WasKeyPressed(5));
    EXPECT_TRUE(keyboard.WasKeyReleased(5));
    m_input.PollInput();
    EXPECT_TRUE(keyboard.GetKeyTransitions().empty()) << "each transition is one poll's";
    EXPECT_FALSE(keyboard.WasKeyPressed(5));

    // A held key's auto-repeat presses change nothing; released and pressed again it is both;
    // codes outside the keyboard are none.
    m_input.OnKeyDown(0x1E);
    m_input.PollInput();
    m_input.OnKeyDown(0x1E);
    m_input.OnKeyDown(-1);
    m_input.OnKeyDown(300);
    m_input.OnKeyUp(0x1E);
    m_input.OnKeyDown(0x1E);
    m_input.OnKeyDown(0x1E);
    m_input.PollInput();
    // Of the seven messages two count. The first press repeats a key already held, -1 and 300 are
    // out of range, the release and the next press are real changes, and the last press repeats
    // again.
    EXPECT_EQ(keyboard.GetKeyTransitions(), (std::vector<SKeyTransition>{{0x1E, false}, {0x1E, true}}));
    EXPECT_TRUE(keyboard.IsKeyDown(0x1E));
}

TEST(InputManager, AKeyboardThatReportsOnlyItsStateStillGivesThePressesAndReleases)
{
    // Ignores the key messages and reports what the test sets in its flag, so any transition has
    // to be worked out by the keyboard state itself.
    class CStateKeyboard final : public Ostrel::Input::CKeyboardDriver {
    public:
        bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
        void Shutdown() override {}
        void Acquire() override {}
        void Unacquire() override {}
        bool Poll(uint8_t (&keys)[256]) override
        {
            // Clears all 256 entries before setting its own; a stale entry would look like a key
            // still held.
            std::fill(std::begin(keys), std::end(keys), uint8_t{0});
            // A held key is reported with the high bit set, 0x80.
            keys[0x39] = space ? 0x80 : 0;
            return true;
        }
        void OnKeyDown(int32_t /*code*/) override {}
        void OnKeyUp(int32_t /*code*/) override {}
        bool space = false;
    };
    CInputManager input;
    auto driver = std::make_unique<CStateKeyboard>();
    // The keyboard takes ownership of the driver below, so the test keeps a reference to go on
    // changing the flag.
    CStateKeyboard& state = *driver;
    input.GetKeyboard().SetDriver(std::move(driver));
    state.space = true;
    input.PollInput();
    // No message was sent, so this press comes from the difference between the previous state and
    // the polled one. The next poll finds the same state and must report nothing.
    EXPECT_EQ(input.GetKeyboard().GetKeyTransitions(), (std::vector<Ostrel::SKeyTransition>{{0x39, true}}));
    input.PollInput();
    EXPECT_TRUE(input.GetKeyboard().GetKeyTransitions().empty());
    // A release message the device's state also shows is counted once.
    input.OnKeyUp(0x39);
    state.space = false;
    input.PollInput();
    // The release came twice, as a message and as a changed state, and must appear as one
    // transition.
    EXPECT_EQ(input.GetKeyboard().GetKeyTransitions(), (std::vector<Ostrel::SKeyTransition>{{0x39, false}}));
}

TEST(InputManager, ADriverThatReportsOnlyItsStateStillGivesThePressesAndReleases)
{
    // A polled device (DirectInput's kind) ignores the window's messages.
    class CStateMouse final : public Ostrel::Input::CMouseDriver {
    public:
        bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
        void Shutdown() override {}
        void Acquire() override {}
        void Unacquire() override {}
        bool Poll(int32_t, int32_t, int32_t, int32_t, Ostrel::Input::SMousePoll& result) override
        {
            // Reports the left button alone and leaves the rest of the result as the caller passed
            // it in.
            result.buttons[0] = left ? 1 : 0;
            return true;
        }
        void OnWheel(int32_t) override {}
        void OnButtonUp(int32_t) override {}
        void OnButtonDown(int32_t) override {}
        void OnMove(int32_t, int32_t) override {}
        bool left = false;
    };
    CInputManager input;
    auto driver = std::make_unique<CStateMouse>();
    CStateMouse& state = *driver;
    input.GetMouse().SetDriver(std::move(driver));
    state.left = true;
    input.PollInput();
    EXPECT_EQ(input.GetMouse().GetButtonEvents(), (std::vector<Ostrel::SMouseButtonEvent>{{0, true}}));
    input.PollInput();
    EXPECT_TRUE(input.GetMouse().GetButtonEvents().empty());
    // A press message the device's state already showed is not counted twice.
    input.OnMouseButtonUp(0);
    state.left = false;
    input.PollInput();
    // The message and the changed state describe the same release, so the list holds it once.
    EXPECT_EQ(input.GetMouse().GetButtonEvents(), (std::vector<Ostrel::SMouseButtonEvent>{{0, false}}));
}

TEST(InputManager, UnclampedMouseReadsTheSystemCursor)
{
    CInputManager input;
    input.GetMouse().SetDisplaySize(800, 600);
    // With clamping off, the position comes from the cursor callback in the driver parameters
    // instead of from mouse messages.
    input.GetMouse().SetClamp(false);
    Ostrel::Input::CDriverParams params;
    // Both values lie outside the 800 x 600 display, -30 to the left of it and 700 below it, so
    // clamping by mistake would change them to 0 and 599.
    params.cursorPosition = [](int32_t& x, int32_t& y) {
        x = -30;
        y = 700;
        return true;
    };
    auto mouse = std::make_unique<Ostrel::Drivers::Callback::CMouseDriverCallback>(input.GetMouse());
    mouse->Init(params);
    input.GetMouse().SetDriver(std::move(mouse));
    // Messages do not move an unclamped mouse; the cursor does, beyond the display.
    input.OnMouseMove(5, 5);
    input.PollInput();
    EXPECT_EQ(input.GetMouse().GetX(), -30);
    EXPECT_EQ(input.GetMouse().GetY(), 700);
}

TEST(InputManager, DevicesWithoutDriversIgnoreEverything)
{
    CInputManager input;
    input.OnKeyDown(0x1E);
    input.OnChar(u'x');
    input.OnMouseWheel(120);
    input.PollInput();
    // The character is dropped too: without a keyboard driver nothing is queued, whereas the
    // fixture's keyboard queues even a key whose code is -1.
    EXPECT_TRUE(input.GetKeyQueue().empty());
    EXPECT_FALSE(input.GetKeyboard().IsKeyDown(0x1E));
    EXPECT_EQ(input.GetMouse().GetWheel(), 0);
}

// A driver that reports a fixed tilt, so that the state holds non-zero readings first.
class CTiltedAccelerometer final : public Ostrel::Input::CAccelerometerDriver {
public:
    void Read(int32_t (&three)[3], int32_t (&two)[2]) override
    {
        three[0] = 7;
        three[1] = -8;
        three[2] = 9;
        two[0] = 10;
        two[1] = -11;
    }
    void OnAccelerometer(const int32_t (&/*values*/)[5]) override {}
    bool Init() override { return true; }
    void Shutdown() override {}
};

TEST(InputManager, AccelerometerReadsZeros)
{
    CInputManager input;
    input.GetAccelerometer().SetDriver(std::make_unique<CTiltedAccelerometer>());
    input.PollInput();
    // Proves that the tilt reached the state, so the zeros checked later must have replaced real
    // readings and are not just initial values.
    ASSERT_EQ(input.GetAccelerometer().GetThree()[2], 9);
    ASSERT_EQ(input.GetAccelerometer().GetTwo()[1], -11);
    input.GetAccelerometer().SetDriver(std::make_unique<Ostrel::Drivers::CAccelerometerDriver_NoAccelerometer>());
    // The five values match the three and two readings of the state in number; this driver must
    // let none of them through.
    input.OnAccelerometer({1, 2, 3, 4, 5});
    // Repeated polls show that the zeros stay and that neither the old tilt nor the message
    // appears a poll later.
    for (int poll = 0; poll < 3; ++poll) {
        input.PollInput();
        for (int32_t value : input.GetAccelerometer().GetThree()) {
            EXPECT_EQ(value, 0);
        }
        for (int32_t value : input.GetAccelerometer().GetTwo()) {
            EXPECT_EQ(value, 0);
        }
    }
}

TEST(InputManager, TouchScreenKeepsTheLastList)
{
    CInputManager input;
    input.GetTouchScreen().SetDriver(std::make_unique<Ostrel::Drivers::Callback::CTouchScreen>());
    input.OnTouch({{1, 10, 20}});
    input.OnTouch({{2, 30, 40}, {3, 50, 60}});
    // Polls the touch screen directly instead of through the manager.
    input.GetTouchScreen().Poll();
    // The second list replaces the first instead of adding to it, so two touches remain, not
    // three. Index 1 is the touch {3, 50, 60}, whose x is 50.
    ASSERT_EQ(input.GetTouchScreen().GetTouches().size(), 2u);
    EXPECT_EQ(input.GetTouchScreen().GetTouches()[1].x, 50);
}

} // namespace
