#pragma once

// The managers the level builds in its constructor whose subsystems have not landed: each is an
// empty shell the level owns from construction to unload.

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/Balloons.h"

class CKXLevel;

namespace KXPatterns {
class CBasePattern;
}
namespace KXObjects {
class IGameObject;
}

// The villagers' decision maker.
// Stand-in: the villager behaviour completes this with its per-frame decisions and save record.
class CKXAI {
public:
    explicit CKXAI(CKXLevel* level) noexcept : m_level(level) {}
    CKXLevel* GetLevel() const noexcept { return m_level; }

    static constexpr int32_t kSaveChunkId = 0x1133;
    // The decision maker keeps nothing between games: its record is an empty chunk 0x1133.
    void Serialize(Ostrel::CArchive& archive);

    // A pattern id drawn by weight from the category's list; 0 for a category without one.
    int32_t PickPatternIdFromCategory(int32_t category) const;
    // The registry's pattern of an id so drawn, made for the unit; null when none comes of it.
    KXPatterns::CBasePattern* PickPatternFromCategory(int32_t category, KXObjects::IGameObject* unit) const;

private:
    CKXLevel* m_level;
};
