#pragma once

#include <cstdint>
#include <deque>

#include "game/world/decor/GrassObjectManager.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/trash/GrassObject.h"

namespace KXInterier {
class CInterVitrazh;
}

namespace KXObjects {

// One piece of the stained-glass window lying on the map: the mouse over it, or a villager sent
// to it, collects it.
class CVitrazhPiece : public CKXGrassObj {
public:
    static constexpr int32_t kHitRadius = 40;
    static constexpr int32_t kSize = 80;
    static constexpr const char* kSpriteName = "map_piece";
    static constexpr const char* kSignSprite = "VITRAZH_STATE";
    static constexpr const char* kSignSpriteFile = "spr/product_icons.spr";
    static constexpr const char* kSignEffect = "particles/int_collect.pfx";
    // The ground item's own lifetime, for a define that gives none.
    static constexpr float kDefaultLifetime = 10.0f;

    CVitrazhPiece();

    // Pieces have no class name of their own to be made again from a save: the manager spawns
    // new ones instead, so they stay out of saved games.
    bool IsAvailable() const override { return false; }
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    float GetLifeTime() const override;

    // Counted, removed, flown to the down panel with the jingle and the counter sign; once.
    void Collect();
};

// The spawner of the stained-glass pieces: while the script allows them, pieces turn up at
// walkable points of "VitrazhPlaces" until the interior's window is complete.
class CVitrazhOnMapManager : public CBaseGrassObjectManager, public IPieceCollection {
public:
    static constexpr int32_t kSaveChunkId = 0xFA12;
    static constexpr int32_t kTelegramPieceFound = 63;
    static constexpr const char* kPositionSet = "VitrazhPlaces";
    static constexpr int32_t kFixedPieces = 6;
    // The oldest piece goes when one more would pass this.
    static constexpr size_t kMaxLyingPieces = 20;

    CVitrazhOnMapManager();

    void Start() override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void SpawnAt(int32_t x, int32_t y) override;
    void OnShutdown() override;

    // One more piece in the window, never beyond its total.
    void AddCollectedPiece() override;
    // The interior's window, or null while no interior screen lives (said once in the log).
    KXInterier::CInterVitrazh* GetWindow() const;
    // The window's pieces in all; 0 without a window.
    static int32_t GetTotal(const KXInterier::CInterVitrazh& window);
    bool IsInitialised() const noexcept { return m_initialised; }
    void SetInitialised(bool initialised) noexcept { m_initialised = initialised; }
    size_t GetLyingPieceCount();
    // The pieces lying now, the oldest first.
    const std::deque<Ostrel::ref_ptr<CVitrazhPiece>>& GetLyingPieces()
    {
        PruneLyingPieces();
        return m_lying;
    }

private:
    void PruneLyingPieces();

    bool m_initialised = false;
    mutable bool m_reportedNoWindow = false;
    std::deque<Ostrel::ref_ptr<CVitrazhPiece>> m_lying;
};

void RegisterVitrazhOnMapManagerClass();

} // namespace KXObjects
