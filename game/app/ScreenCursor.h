#pragma once

// Cursor modes; any mode not listed shows the hand.
enum ECursorMode : int {
    CURSOR_MODE_NONE = 0,
    CURSOR_MODE_ARROW = 1,
    CURSOR_MODE_ARROW_HIGHLIGHTED = 2,
    CURSOR_MODE_ARROW_MOVE = 3,
    CURSOR_MODE_HAND_HOLD = 4,
    CURSOR_MODE_HAMMER = 5,
    CURSOR_MODE_HAMMER_STRIKE = 6,
    CURSOR_MODE_MOVE = 7,
    CURSOR_MODE_HAND = 8,
};

// The screens' cursor: its mode, the mode before, and the hammer strike's clock. It decides what
// a frame shows; the engine draws it.
class CScreenCursor {
public:
    // A cursor sprite with its hot spot.
    struct SSprite {
        const char* name;
        int hotSpotX;
        int hotSpotY;
        // The system cursor kind in place of the sprite when the cursor is not drawn; 0: always the sprite.
        int systemKind;
    };

    // What one frame shows.
    struct SFrame {
        enum class EShow { Nothing, Hammer, Sprite, System };
        EShow show = EShow::Nothing;
        SSprite sprite{};
    };

    static SSprite SpriteOf(int mode) noexcept;

    // Ignored while a hammer strike runs; a strike starts its clock.
    void SetMode(int mode) noexcept;
    // A running strike's clock advances.
    void Advance(float step) noexcept;
    // The frame for the current mode: with `drawnCursor` every sprite mode draws its sprite,
    // otherwise a mode with a system kind shows the system cursor.
    SFrame Frame(bool drawnCursor) const noexcept;
    // The strike's animation has run out: the clock stops and the plain hammer follows.
    void EndStrike() noexcept;

    int GetMode() const noexcept { return m_mode; }
    int GetPreviousMode() const noexcept { return m_previousMode; }
    float GetHammerTimer() const noexcept { return m_hammerTimer; }
    bool IsStriking() const noexcept { return m_mode == CURSOR_MODE_HAMMER_STRIKE; }

private:
    int m_mode = CURSOR_MODE_ARROW;
    int m_previousMode = CURSOR_MODE_ARROW;
    // Negative while no strike runs.
    float m_hammerTimer = -1.0f;
};
