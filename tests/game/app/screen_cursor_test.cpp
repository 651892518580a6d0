// The screen cursor alone: the hammer strike that holds its mode until its animation runs out,
// and what each mode shows with the cursor drawn or left to the system.
#include <gtest/gtest.h>

#include <string>

#include "game/app/ScreenCursor.h"

namespace {

using EShow = CScreenCursor::SFrame::EShow;

TEST(ScreenCursor, AStrikeHoldsItsModeUntilItEndsInThePlainHammer)
{
    CScreenCursor cursor;
    EXPECT_EQ(cursor.GetMode(), CURSOR_MODE_ARROW);
    // Without a strike the clock stands.
    cursor.Advance(1.0f);
    EXPECT_EQ(cursor.GetHammerTimer(), -1.0f);

    cursor.SetMode(CURSOR_MODE_HAMMER_STRIKE);
    EXPECT_EQ(cursor.GetHammerTimer(), 0.0f);
    EXPECT_EQ(cursor.GetPreviousMode(), CURSOR_MODE_ARROW);
    cursor.Advance(0.25f);
    cursor.Advance(0.25f);
    EXPECT_EQ(cursor.GetHammerTimer(), 0.5f);
    cursor.SetMode(CURSOR_MODE_ARROW);
    EXPECT_EQ(cursor.GetMode(), CURSOR_MODE_HAMMER_STRIKE);

    cursor.EndStrike();
    EXPECT_EQ(cursor.GetMode(), CURSOR_MODE_HAMMER);
    EXPECT_EQ(cursor.GetPreviousMode(), CURSOR_MODE_HAMMER_STRIKE);
    EXPECT_EQ(cursor.GetHammerTimer(), -1.0f);
    cursor.Advance(0.25f);
    EXPECT_EQ(cursor.GetHammerTimer(), -1.0f);
    cursor.SetMode(CURSOR_MODE_MOVE);
    EXPECT_EQ(cursor.GetMode(), CURSOR_MODE_MOVE);
}

TEST(ScreenCursor, EachModeShowsItsSpriteTheHammerOrTheSystemCursor)
{
    struct SCase {
        int mode;
        const char* sprite;
        EShow drawn;
        EShow system;
        int kind;
    };
    const SCase cases[] = {
        {CURSOR_MODE_NONE, nullptr, EShow::Nothing, EShow::Nothing, 0},
        {CURSOR_MODE_HAMMER, nullptr, EShow::Hammer, EShow::Hammer, 0},
        {CURSOR_MODE_HAMMER_STRIKE, nullptr, EShow::Hammer, EShow::Hammer, 0},
        {CURSOR_MODE_ARROW, "ArrowCursor", EShow::Sprite, EShow::System, 1},
        {CURSOR_MODE_ARROW_HIGHLIGHTED, "ArrowCursorHL", EShow::Sprite, EShow::System, 12},
        // Modes without a system kind draw their sprite either way.
        {CURSOR_MODE_ARROW_MOVE, "ArrowCursorMove", EShow::Sprite, EShow::Sprite, 0},
        {CURSOR_MODE_HAND_HOLD, "HandHold", EShow::Sprite, EShow::Sprite, 0},
        {CURSOR_MODE_MOVE, "MoveCursor", EShow::Sprite, EShow::System, 10},
        {CURSOR_MODE_HAND, "HandCursor", EShow::Sprite, EShow::System, 12},
        {42, "HandCursor", EShow::Sprite, EShow::System, 12},
    };
    for (const SCase& entry : cases) {
        CScreenCursor cursor;
        cursor.SetMode(entry.mode);
        const CScreenCursor::SFrame drawn = cursor.Frame(true);
        const CScreenCursor::SFrame system = cursor.Frame(false);
        EXPECT_EQ(drawn.show, entry.drawn) << entry.mode;
        EXPECT_EQ(system.show, entry.system) << entry.mode;
        if (entry.sprite != nullptr) {
            EXPECT_EQ(std::string(drawn.sprite.name), entry.sprite) << entry.mode;
            EXPECT_EQ(system.sprite.systemKind, entry.kind) << entry.mode;
        }
    }
    const CScreenCursor::SSprite move = CScreenCursor::SpriteOf(CURSOR_MODE_MOVE);
    EXPECT_EQ(move.hotSpotX, 28);
    EXPECT_EQ(move.hotSpotY, 25);
}

} // namespace
