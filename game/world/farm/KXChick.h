#pragma once

#include <cstdint>
#include <utility>

#include "game/world/units/KXBaseUnit.h"

namespace KXObjects {

// A chicken the player bought: it stands, walks a little, pecks, now and then walks to the nearest
// nesting area to lay an egg, and runs off clucking when clicked or dropped on. It is counted every
// frame, so that the shop knows how many live.
class CKXChick : public CKXBaseUnit {
public:
    enum EState : int32_t { STATE_STAND = 0, STATE_WALK = 1, STATE_PECK = 2, STATE_NEST = 3, STATE_FLEE = 4 };
    enum EMode : int32_t { MODE_STAND = 0, MODE_WALK = 1, MODE_PECK = 2, MODE_BROOD = 3 };
    static constexpr int32_t kSaveChunkId = 0xBB02;
    static constexpr float kBaseSpeed = 20.0f;
    static constexpr float kMaxSpeed = 80.0f;
    static constexpr float kMinSpeed = 16.0f;
    static constexpr int32_t kWidth = 50;
    static constexpr int32_t kHeight = 40;
    static constexpr float kStandSeconds = 1.0f;
    static constexpr float kWalkSeconds = 5.0f;
    static constexpr int32_t kRestingPeckFrame = 8;
    static constexpr float kFleeSpread = 0.2617994f;
    static constexpr int32_t kFramesPerRow = 9;
    static constexpr const char* kSpriteFile = "spr/animals.spr";

    CKXChick();

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Draw() override;
    void Update(float dt, float time) override;
    // Put at a random point of the nesting areas; no purchase effect.
    void OnBuy() override;
    // A press of the left button on it while the map takes clicks scares it.
    bool OnMouseOver(bool dragging) override;
    // A villager dropped on it scares it and gets nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    std::pair<int32_t, float> GetSpeedFactor(int32_t motionKind) override;

    void SetState(int32_t state);
    void Scare();
    void LayEgg();
    void ResetEggTimer();

    int32_t GetState() const noexcept { return m_state; }
    int32_t GetAnimationMode() const noexcept { return m_mode; }
    void SetAnimationMode(int32_t mode) noexcept { m_mode = mode; }
    float GetTimeInState() const noexcept { return m_timeInState; }
    int32_t GetPeckFrame() const noexcept { return m_peckFrame; }
    // Kept within a row of frames: a layout value past the row shows its last frame.
    void SetPeckFrame(int32_t frame) noexcept;
    float GetEggTimer() const noexcept { return m_eggTimer; }
    void SetEggTimer(float seconds) noexcept { m_eggTimer = seconds; }
    Ostrel::Geometry::CPoint GetScarePoint() const noexcept { return m_scarePoint; }
    // The sprite's name and frame the chicken shows now: by its mode, its heading row and its id.
    const char* GetSpriteName() const noexcept;
    int32_t GetSpriteFrame() const noexcept;

private:
    // Time in state 0, the mode, the new command and the state, in one step.
    void Enter(int32_t state, int32_t mode, KXCommands::CBaseComand* command);
    // Logs once that the level lacks what nesting needs.
    void ReportNoNesting() const;

    int32_t m_mode = MODE_STAND;
    int32_t m_state = STATE_STAND;
    float m_timeInState = 0.0f;
    int32_t m_peckFrame = kRestingPeckFrame;
    float m_eggTimer = 0.0f;
    Ostrel::Geometry::CPoint m_scarePoint{0, 0};
};

void RegisterChickClass();

} // namespace KXObjects
