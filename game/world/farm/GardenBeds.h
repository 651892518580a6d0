#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/world/level/GameEnums.h"
#include "game/world/objects/GamePlaceObject.h"

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

// One plant spot of a bed: where its sprite goes, where a villager stands to work it, and what it
// holds.
struct CGradkaCell {
    static constexpr int32_t kSaveChunkId = 0xFA01;

    CGradkaCell() = default;
    // From a sprite object of the bed's layer, moved by the offset.
    CGradkaCell(Ostrel::Graphics::PlaceFile::CPlaceObject* object, int32_t offsetX, int32_t offsetY);

    // Chunk 0xFA01: crops, seeded, spare count. Another id throws CException with an empty text.
    void Serialize(Ostrel::CArchive& archive);

    int32_t x = 0;
    int32_t y = 0;
    Ostrel::Graphics::CSprite* sprite = nullptr;
    int32_t approachX = 0;
    int32_t approachY = 0;
    int32_t crops = 0;
    int32_t seeded = 0;
    // The id of the villager last given the cell; 0 none.
    int32_t reservedBy = 0;
    int32_t spareCount = 0;
    int32_t frameCount = 1;
};

// The crop of a garden bed by its level object id; -1 for any other id.
int32_t GetGradkaCrop(int32_t objectId);

// The cells of a bed, built from the level map's layer named after the bed's id, with the
// reservations that keep two villagers off one cell and the messages its workers send.
class CGradkaBase : public CGamePlaceObject {
public:
    // Stages of the growing bed.
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kSeeding = 1;
    static constexpr int32_t kGrowing = 2;
    static constexpr int32_t kRipe = 3;
    // Telegrams between the bed and the villagers working on it.
    static constexpr int32_t kWorkerLeftTelegram = 19;
    static constexpr int32_t kRipeTelegram = 32;
    static constexpr int32_t kHarvestedTelegram = 33;
    static constexpr int32_t kSownTelegram = 34;
    static constexpr int32_t kWateredTelegram = 35;
    static constexpr int32_t kCropChangedTelegram = 58;
    static constexpr int32_t kSaveChunkId = 0xA953;
    static constexpr int32_t kCellsChunkId = 0xAA56;

    CGradkaBase();
    ~CGradkaBase() override;

    // The food item the bed grows, -1 for none.
    virtual int32_t GetCropKind() const { return EFoodItem::FOOD_POTATO; }
    // The crop units every cell gets when growing starts.
    virtual int32_t GetCellCrops() const;

    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    void Draw() override;
    bool HandleTelegram(CTelegram* telegram) override;
    void Start() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // Rebuilds the cells from the level map's layer of the bed's id name. Throws CException
    // "Can't find layer '%s' in place file '%s'" without it, and the layout's exception for an
    // object that is not a sprite.
    void BuildCells();
    // The villager's cell, freed; -1 when it held none.
    int32_t ReleaseUnit(int32_t villagerId);

    const std::vector<CGradkaCell>& GetCells() const noexcept { return m_cells; }
    std::vector<CGradkaCell>& GetCells() noexcept { return m_cells; }
    // The cell the villager was last given, -1 none.
    int32_t GetReservation(int32_t villagerId) const;

protected:
    // The cells a villager may be given, in the order they are offered; true when one is drawn at
    // random instead.
    virtual bool CollectCandidates(std::vector<int32_t>& candidates) const;
    // The answer when no cell is taken.
    virtual Ostrel::Geometry::CPoint GetNoCellPoint() const;
    // The villager's cell by the candidates' two passes; -1 when none is taken.
    int32_t ReserveCell(int32_t villagerId) const;
    // Pushes the cells at a frame each (negative: not drawn) into one batch at the camera offset.
    template <typename FrameOf>
    void DrawCells(FrameOf frameOf);

private:
    // Reservations change in GetApproachPoint, which the object model declares const.
    mutable std::unordered_map<int32_t, int32_t> m_reservations;
    mutable std::vector<CGradkaCell> m_cells;
};

// The growing garden bed: seeded cell by cell, grown for the crop's time (or ripened by one
// watering), harvested cell by cell.
class CKXGradka : public CGradkaBase {
public:
    static constexpr int32_t kStageChunkId = 0xAA55;

    CKXGradka() = default;

    int32_t GetCropKind() const override { return m_crop; }
    virtual void EmptyHook() {}
    // Food units a villager takes per harvested crop unit.
    virtual int32_t GetCountPerIter() const;

    Ostrel::Geometry::CPoint GetLocation() const override;
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    void Draw() override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void OnBuy() override;
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // Throws CException naming the field for a stage outside 0-3, a crop outside the food table or
    // a growth time that is not a positive number; the bed keeps what it had then.
    void Serialize(Ostrel::CArchive& archive) override;

    void SetStage(int32_t stage);
    void Ripen();

    int32_t GetStage() const noexcept { return m_stage; }
    // For a bed made outside the level's start.
    void SetCrop(int32_t crop) noexcept { m_crop = crop; }
    float GetElapsed() const noexcept { return m_elapsed; }
    float GetGrowthTime() const noexcept { return m_growthTime; }
    int32_t GetWaterings() const noexcept { return m_waterings; }
    // The hover's percentage: floor(elapsed / growth time x 100 + 0.5), 0 without a growth time.
    int32_t GetGrowthPercent() const;
    // The frame the cells draw in the current stage; -1 (the sprite's first) at the start of growth.
    int32_t GetDrawFrame() const;

protected:
    bool CollectCandidates(std::vector<int32_t>& candidates) const override;
    Ostrel::Geometry::CPoint GetNoCellPoint() const override;

private:
    int32_t m_crop = -1;
    int32_t m_stage = kEmpty;
    float m_elapsed = 0.0f;
    float m_growthTime = 0.0f;
    int32_t m_waterings = 0;
};

// A bed of corn or sunflowers that does not grow, draw or take villagers: the layout sets its
// cells' crops.
class CGradkaFast : public CGradkaBase {
public:
    int32_t GetCropKind() const override;
    virtual int32_t GetCountPerIter() const;

    void Draw() override {}
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
};

void RegisterGradkaClass();
void RegisterGradkaFastClass();

} // namespace KXObjects
