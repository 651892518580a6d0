#include "game/app/ScreenCursor.h"

CScreenCursor::SSprite CScreenCursor::SpriteOf(int mode) noexcept
{
    switch (mode) {
    case CURSOR_MODE_ARROW:
        return {"ArrowCursor", 3, 1, 1};
    case CURSOR_MODE_ARROW_HIGHLIGHTED:
        return {"ArrowCursorHL", 3, 1, 12};
    case CURSOR_MODE_ARROW_MOVE:
        return {"ArrowCursorMove", 3, 1, 0};
    case CURSOR_MODE_HAND_HOLD:
        return {"HandHold", 3, 20, 0};
    case CURSOR_MODE_MOVE:
        return {"MoveCursor", 28, 25, 10};
    default:
        return {"HandCursor", 10, 2, 12};
    }
}

void CScreenCursor::SetMode(int mode) noexcept
{
    if (m_mode == CURSOR_MODE_HAMMER_STRIKE && m_hammerTimer >= 0.0f) {
        return;
    }
    if (mode == CURSOR_MODE_HAMMER_STRIKE && m_hammerTimer < 0.0f) {
        m_hammerTimer = 0.0f;
    }
    m_previousMode = m_mode;
    m_mode = mode;
}

void CScreenCursor::Advance(float step) noexcept
{
    if (m_mode == CURSOR_MODE_HAMMER_STRIKE) {
        m_hammerTimer += step;
    }
}

CScreenCursor::SFrame CScreenCursor::Frame(bool drawnCursor) const noexcept
{
    SFrame frame;
    switch (m_mode) {
    case CURSOR_MODE_NONE:
        break;
    case CURSOR_MODE_HAMMER:
    case CURSOR_MODE_HAMMER_STRIKE:
        frame.show = SFrame::EShow::Hammer;
        break;
    default:
        frame.sprite = SpriteOf(m_mode);
        frame.show = frame.sprite.systemKind == 0 || drawnCursor ? SFrame::EShow::Sprite : SFrame::EShow::System;
        break;
    }
    return frame;
}

void CScreenCursor::EndStrike() noexcept
{
    m_hammerTimer = -1.0f;
    SetMode(CURSOR_MODE_HAMMER);
}
