#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/GameTimer.h"
#include "engine/foundation/RefCounted.h"
#include "engine/scene/KeyFramer.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/RenderOffset.h"

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Graphics {
class CGraphics;
class CSprite;
class CSpriteBatch;
}

class CKXLevel;
class CAmbientSound;

// The weather of the map: dry and rainy periods of random length while ALLOW_RAIN is set. While it
// rains, 200 drops fall at 15 degrees through a tile of the canvas size plus 50 pixels that
// repeats over the map, the rain ambience plays, and every RAIN_THUNDER_TIME seconds of rain a
// thunder flashes the screen and shakes the map. The rest of the game sees the weather through the
// level's event flags. The drops are drawn by two small objects the rain adds to the level: the
// streaks over everything, the splashes under everything.
class CKXRain {
public:
    static constexpr int kDropCount = 200;
    static constexpr int32_t kTileMargin = 50;
    // 15 degrees off the vertical, coming from the upper right.
    static constexpr float kFallAngle = 0.26179937f;
    static constexpr float kBaseFallSpeed = 250.0f;
    static constexpr float kMaxLandTime = 5.0f;
    static constexpr float kMaxExtraSpeed = 100.0f;
    static constexpr float kSplashFramesPerSecond = 15.0f;
    // A splash respawns once its progress exceeds this; its frames are 0 to kLastSplashFrame.
    static constexpr float kSplashLength = 17.0f;
    static constexpr int32_t kLastSplashFrame = 16;
    // Streaks stay over a splash for its first frames, up to this one.
    static constexpr int32_t kLastStreakFrame = 2;
    static constexpr float kShakePixels = 10.0f;
    static constexpr float kShakeTime = 0.4f;
    static constexpr uint32_t kFlashColour = 0x78FFFFFF;
    static constexpr float kFirstThunder = 20.0f;
    static constexpr int32_t kSaveChunkId = 0xFECE;

    enum EState : int32_t { STATE_DRY = 0, STATE_RAINING = 1 };

    class CDrop {
    public:
        enum EState : int32_t { STATE_IDLE = 0, STATE_FALLING = 1, STATE_SPLASHING = 2 };

        // A fresh drop at its landing point, falling.
        void Reset(float landX, float landY, float landTime, float extraSpeed, int32_t frame) noexcept;
        // True when the drop is to be placed anew: an idle one, or a splash that has ended.
        bool Step(float dt) noexcept;
        // The map pixel the drop is at (a falling drop on its way along the direction, a splash at
        // its landing point); false for an idle drop, which has none.
        bool GetPosition(float dx, float dy, int32_t& px, int32_t& py) const noexcept;

        float x = 0.0f;
        float y = 0.0f;
        float height = 0.0f;
        float timeToLand = 0.0f;
        float splashProgress = 0.0f;
        int32_t variant = 0;
        int32_t state = STATE_IDLE;
    };

    using CThunderCurve = Ostrel::KeyFramer::CStepCurve<int, float>;

    // The offset is the game screen's; the rain writes it every update.
    CKXRain(CKXLevel* level, SRenderOffset* renderOffset) noexcept;
    virtual ~CKXRain();
    CKXRain(const CKXRain&) = delete;
    CKXRain& operator=(const CKXRain&) = delete;

    // After the level's map objects exist: the sprites (a missing one throws the sprite file's
    // exception), the fall direction, a first dry period, the two drawing objects and the rain
    // ambience. The drops and the thunder countdown are left as they are.
    void Init();
    // One unpaused frame of the level.
    void Update(float dt);
    // The level is paused: nothing shakes the map.
    void OnPaused() noexcept;
    // The streaks, or the splashes, in one batch of their own.
    void DrawDrops(bool splashes);
    // What DrawDrops puts into its batch, for a camera at (cameraX, cameraY).
    void QueueDrops(Ostrel::Graphics::CSpriteBatch& batch, bool splashes, int32_t cameraX, int32_t cameraY);
    // While a thunder's flash is on (and the level runs), whitens the canvas.
    void DrawFlash(Ostrel::Graphics::CGraphics& graphics) const;
    // Chunk 0xFECE: the weather timer (chunk 0xFECF), the state and the thunder countdown.
    void Serialize(Ostrel::CArchive& archive);

    void StartDryPeriod();
    // Five random values: x, y, time to land, extra speed, streak variant.
    void RespawnDrop(CDrop& drop);
    // The thunder sound and a new flash curve, replacing the one there was.
    void StartThunder();

    // The tile the drops live in: the canvas plus the margin.
    int32_t GetTileWidth() const noexcept;
    int32_t GetTileHeight() const noexcept;
    // The value's remainder in [0, tile).
    static int32_t WrapIntoTile(int32_t value, int32_t tile) noexcept;

    CKXLevel* GetLevel() const noexcept { return m_level; }
    int32_t GetState() const noexcept { return m_state; }
    bool IsRaining() const noexcept { return m_state == STATE_RAINING; }
    const Ostrel::CGameTimer& GetTimer() const noexcept { return m_timer; }
    float GetThunderCountdown() const noexcept { return m_thunderCountdown; }
    const CThunderCurve* GetThunderCurve() const noexcept { return m_thunder.get(); }
    // 1 while the current thunder flashes, else 0.
    int GetFlashValue() const noexcept;
    const std::array<CDrop, kDropCount>& GetDrops() const noexcept { return m_drops; }
    std::array<CDrop, kDropCount>& GetDrops() noexcept { return m_drops; }
    float GetDirectionX() const noexcept { return m_dx; }
    float GetDirectionY() const noexcept { return m_dy; }
    Ostrel::Graphics::CSprite* GetSpotSprite() const noexcept { return m_spot; }
    Ostrel::Graphics::CSprite* GetSplashSprite() const noexcept { return m_splash; }
    // The sprites Init takes from the level's data set.
    void SetSprites(Ostrel::Graphics::CSprite* spot, Ostrel::Graphics::CSprite* splash) noexcept
    {
        m_spot = spot;
        m_splash = splash;
    }
    CAmbientSound* GetSound() const noexcept;

private:
    // A period between the two defines: MIN when they are equal (no random value drawn).
    float PeriodLength(int32_t minDefine, int32_t maxDefine);
    void SetEvent(int32_t event, uint8_t value);
    uint8_t GetEvent(int32_t event) const;
    void SetShake(float x, float y) noexcept;

    CKXLevel* m_level;
    SRenderOffset* m_renderOffset;
    Ostrel::Graphics::CSprite* m_spot = nullptr;
    Ostrel::Graphics::CSprite* m_splash = nullptr;
    std::array<CDrop, kDropCount> m_drops{};
    Ostrel::weak_ref_ptr<CAmbientSound> m_sound;
    Ostrel::ref_ptr<CThunderCurve> m_thunder;
    Ostrel::CGameTimer m_timer;
    int32_t m_state = STATE_DRY;
    float m_thunderCountdown = kFirstThunder;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
};

namespace KXObjects {

// The rain's streaks, drawn over every object of the map. It is no placed object and is not made by
// name: the rain adds it with the id RAIN_SPOT.
class CKXRainSpot : public IGameObject {
public:
    static constexpr float kSortKey = 2548.0f;

    explicit CKXRainSpot(CKXRain* rain) noexcept : m_rain(rain) {}

    bool IsAvailable() const override { return false; }
    void Draw() override;
    // Shown exactly while it rains.
    void Update(float dt, float time) override;
    // The whole map.
    void Start() override;
    bool IntersectsRect(const SObjectRect& rect) const override;
    void UpdateSortKey() override;

    CKXRain* GetRain() const noexcept { return m_rain; }

protected:
    virtual bool DrawsSplashes() const { return false; }
    virtual float SortKey() const { return kSortKey; }

private:
    CKXRain* m_rain;
};

// The splashes, drawn under every object of the map; the id RAIN_SPLASH.
class CKXRainSplash final : public CKXRainSpot {
public:
    static constexpr float kSortKey = -100.0f;

    using CKXRainSpot::CKXRainSpot;

protected:
    bool DrawsSplashes() const override { return true; }
    float SortKey() const override { return kSortKey; }
};

} // namespace KXObjects
