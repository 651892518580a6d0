#pragma once

// The managers the level builds in its constructor whose subsystems have not landed: each is an
// empty shell the level owns from construction to unload.

#include "game/world/script/XMLScript.h"

class CKXLevel;

// The villagers' decision maker.
// Stand-in: the villager behaviour completes this with its per-frame decisions and save record.
class CKXAI {
public:
    explicit CKXAI(CKXLevel* level) noexcept : m_level(level) {}
    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    CKXLevel* m_level;
};

// The balloons over villagers.
// Stand-in: the villagers complete this with showing, fading and hiding balloons.
class CKXUnitBaloon {
public:
    void SetFadeTime(float seconds) noexcept { m_fadeTime = seconds; }
    float GetFadeTime() const noexcept { return m_fadeTime; }

private:
    float m_fadeTime = 0.444f;
};

// The shop.
// Stand-in: the shops complete this with the pages, purchases, limits and save record.
class CKXShop {
public:
    explicit CKXShop(CKXLevel* level) noexcept : m_level(level) {}
    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    CKXLevel* m_level;
};
