/*
 * Runs the weather as a two-state machine: a timer alternates dry and rainy periods, and Update
 * moves the drops, thunder, shake and sound along with it. Init comes first, since it sets the
 * fall direction, the sprites and the drawing objects. Requests and results pass through the
 * level's event flags, so raising a flag is enough to start rain or thunder. Drawing changes no
 * weather state: the two drawing objects call DrawDrops, which reads the drops as Update left
 * them. They hold a plain pointer to the rain, which must outlive them.
 */
#include "game/world/decor/KXRain.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"

namespace {

constexpr const char* kRainSprites = "spr/objects.spr";
constexpr float kMapWidth = 3072.0f;
constexpr float kMapHeight = 2048.0f;

// One raw value of the global generator scaled into [0, 1).
float NextUnit()
{
    return static_cast<float>(static_cast<double>(Ostrel::GetRandomGenerator().Next()) / 4294967296.0);
}

// The flash of one thunder: four short flashes over 0.8 s.
constexpr struct {
    float time;
    int value;
} kThunderKeys[] = {{0.0f, 1}, {0.05f, 0}, {0.15f, 1}, {0.2f, 0}, {0.5f, 0},
                    {0.6f, 1}, {0.65f, 0}, {0.75f, 1}, {0.8f, 0}};

} // namespace

// --- One drop ------------------------------------------------------------------------------------

void CKXRain::CDrop::Reset(float landX, float landY, float landTime, float extraSpeed, int32_t frame) noexcept
{
    x = landX;
    y = landY;
    timeToLand = landTime;
    // The field named height holds the extra speed, which GetPosition adds to the base fall speed.
    height = extraSpeed;
    splashProgress = 0.0f;
    state = STATE_FALLING;
    variant = frame;
}

// Time left over after landing is not carried into the splash, which then lasts about 17 / 15 =
// 1.13 s. An idle drop asks for a place at once; that is how the drops of a new rain are all
// placed on its first rainy step.
bool CKXRain::CDrop::Step(float dt) noexcept
{
    switch (state) {
    case STATE_FALLING:
        timeToLand -= dt;
        if (timeToLand < 0.0f) {
            state = STATE_SPLASHING;
        }
        return false;
    case STATE_SPLASHING:
        splashProgress += kSplashFramesPerSecond * dt;
        return splashProgress > kSplashLength;
    default:
        return true;
    }
}

bool CKXRain::CDrop::GetPosition(float dx, float dy, int32_t& px, int32_t& py) const noexcept
{
    if (state == STATE_FALLING) {
        // The path is worked backwards from the landing point, so the drop gets there as
        // timeToLand reaches 0. For a landing at (100, 700) in 2 s with extra speed 50, travel is
        // 300 * 2 = 600; with dx -0.259 and dy 0.966 the drop is at (255, 120).
        const float travel = (height + kBaseFallSpeed) * timeToLand;
        px = static_cast<int32_t>(x - dx * travel);
        py = static_cast<int32_t>(y - dy * travel);
        return true;
    }
    if (state == STATE_SPLASHING) {
        px = static_cast<int32_t>(x);
        py = static_cast<int32_t>(y);
        return true;
    }
    return false;
}

// --- The weather ---------------------------------------------------------------------------------

CKXRain::CKXRain(CKXLevel* level, SRenderOffset* renderOffset) noexcept : m_level(level), m_renderOffset(renderOffset)
{
}

CKXRain::~CKXRain() = default;

void CKXRain::Init()
{
    KXData::CKXData* data = m_level != nullptr ? m_level->GetData() : nullptr;
    if (data != nullptr) {
        Ostrel::Graphics::SprFile::CSprFile* sprites = data->GetSprFile(kRainSprites);
        m_spot = sprites->GetSprite("rain_spot", true);
        m_splash = sprites->GetSprite("rain_splash", true);
    }
    // The downward vector turned by the fall angle.
    m_dx = -std::sin(kFallAngle);
    m_dy = std::cos(kFallAngle);
    StartDryPeriod();
    if (m_level == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> spot(new KXObjects::CKXRainSpot(this));
    spot->Init(m_level, nullptr, RAIN_SPOT);
    spot->Start();
    m_level->AddObject(spot);
    const Ostrel::ref_ptr<KXObjects::IGameObject> splash(new KXObjects::CKXRainSplash(this));
    splash->Init(m_level, nullptr, RAIN_SPLASH);
    splash->Start();
    m_level->AddObject(splash);
    CAmbientSound* sound = m_level->GetAmbientSounds().StartSound(KXData::RAIN, CGameObjectTarget(), 0.0f);
    sound->SetEnabled(true);
    // The rain sets its loudness itself; the record has no place to be heard from.
    sound->SetFixed(true);
    // The reference is weak: the rain does not keep the sound alive, so Update checks for it each
    // time.
    m_sound = sound;
}

CAmbientSound* CKXRain::GetSound() const noexcept
{
    return m_sound.get();
}

float CKXRain::PeriodLength(int32_t minDefine, int32_t maxDefine)
{
    const float low = CDef::Get(static_cast<KXDef::EDefine>(minDefine)).floatValue;
    const float high = CDef::Get(static_cast<KXDef::EDefine>(maxDefine)).floatValue;
    if (low == high) {
        return low;
    }
    return low + NextUnit() * (high - low);
}

void CKXRain::StartDryPeriod()
{
    m_state = STATE_DRY;
    m_timer.Restart(PeriodLength(KXDef::RAIN_NONE_MIN, KXDef::RAIN_NONE_MAX));
}

uint8_t CKXRain::GetEvent(int32_t event) const
{
    return m_level != nullptr ? m_level->GetEventFlag(event) : 0;
}

void CKXRain::SetEvent(int32_t event, uint8_t value)
{
    if (m_level != nullptr) {
        m_level->SetEventFlag(event, value);
    }
}

void CKXRain::SetShake(float x, float y) noexcept
{
    if (m_renderOffset != nullptr) {
        m_renderOffset->x = x;
        m_renderOffset->y = y;
    }
}

void CKXRain::OnPaused() noexcept
{
    // Update does not run in a pause, so the last shake offset would otherwise stay on the map.
    SetShake(0.0f, 0.0f);
}

void CKXRain::Update(float dt)
{
    // The period advances only while rain is allowed; a dry spell that is held up goes on later
    // from the time it had reached.
    if (GetEvent(ELevelEvent::ALLOW_RAIN) != 0) {
        m_timer.time += dt;
        m_timer.expired = m_timer.time >= m_timer.period;
    }
    // The first 0.4 s of a thunder shake the map. Each axis has its own draw per update, mapped to
    // -10 to 10 pixels: 0.75 gives (1.5 - 1) * 10 = 5.
    if (m_thunder != nullptr && m_thunder->time < kShakeTime) {
        const float r1 = NextUnit();
        const float r2 = NextUnit();
        SetShake((2.0f * r2 - 1.0f) * kShakePixels, (2.0f * r1 - 1.0f) * kShakePixels);
    } else {
        SetShake(0.0f, 0.0f);
    }
    CAmbientSound* sound = m_sound.get();
    if (m_state == STATE_DRY) {
        if (sound != nullptr) {
            sound->SetMix(0.0f, 0.0f);
        }
        SetEvent(ELevelEvent::IS_RAINING, 0);
        // A raised RAIN_START begins rain before the dry time is up and is cleared so that it
        // counts once. While ALLOW_RAIN is 0, that rain ends at the next update.
        if (m_timer.expired || GetEvent(ELevelEvent::RAIN_START) != 0) {
            m_state = STATE_RAINING;
            m_timer.Restart(PeriodLength(KXDef::RAIN_RAINING_MIN, KXDef::RAIN_RAINING_MAX));
            SetEvent(ELevelEvent::RAIN_START, 0);
        }
        m_thunder = nullptr;
        return;
    }
    // The state is loaded from a save as a plain number; a value other than the two known ones
    // leaves the weather standing still.
    if (m_state != STATE_RAINING) {
        return;
    }
    m_thunderCountdown -= dt;
    // The countdown runs only in rain and keeps its value over dry periods. It raises the same
    // flag as an outside request, so both start a thunder by the one path below.
    if (m_thunderCountdown < 0.0f) {
        m_thunderCountdown = CDef::Get(KXDef::RAIN_THUNDER_TIME).floatValue;
        SetEvent(ELevelEvent::RAIN_THUNDER, 1);
    }
    if (sound != nullptr) {
        sound->SetMix(sound->GetVolume(), 0.0f);
    }
    if (m_timer.expired || GetEvent(ELevelEvent::ALLOW_RAIN) == 0) {
        StartDryPeriod();
    }
    SetEvent(ELevelEvent::IS_RAINING, 1);
    for (CDrop& drop : m_drops) {
        if (drop.Step(dt)) {
            RespawnDrop(drop);
        }
    }
    if (m_thunder != nullptr) {
        m_thunder->Advance(dt);
        // A request raised during a thunder stays set until a later update finds the curve gone,
        // so one thunder does not cut off another.
        if (m_thunder->time > m_thunder->start + m_thunder->duration) {
            m_thunder = nullptr;
        }
    } else if (GetEvent(ELevelEvent::RAIN_THUNDER) != 0) {
        StartThunder();
    }
}

void CKXRain::StartThunder()
{
    SetEvent(ELevelEvent::RAIN_THUNDER, 0);
    // Only the sound depends on CanPlaySound; the flash and the shake start either way.
    if (m_level != nullptr && m_level->CanPlaySound(KXData::RAIN_THUNDER)) {
        m_level->GetData()->PlaySound(KXData::RAIN_THUNDER);
    }
    const Ostrel::ref_ptr<CThunderCurve> curve(new CThunderCurve());
    for (const auto& key : kThunderKeys) {
        curve->AddKey(key.time, key.value);
    }
    m_thunder = curve;
}

int CKXRain::GetFlashValue() const noexcept
{
    return m_thunder != nullptr ? m_thunder->GetValue() : 0;
}

int32_t CKXRain::GetTileWidth() const noexcept
{
    // The margin puts the seam where drops wrap outside the canvas: at a width of 800 the tile is
    // 850, and a drop passing 849 comes back at 0.
    return (m_level != nullptr ? m_level->GetScreenWidth() : CKXLevel::kDefaultScreenWidth) + kTileMargin;
}

int32_t CKXRain::GetTileHeight() const noexcept
{
    return (m_level != nullptr ? m_level->GetScreenHeight() : CKXLevel::kDefaultScreenHeight) + kTileMargin;
}

int32_t CKXRain::WrapIntoTile(int32_t value, int32_t tile) noexcept
{
    if (tile <= 0) {
        return 0;
    }
    // The remainder takes the sign of the value, so a negative one is moved up by a tile: -300
    // with tile 850 gives 550.
    const int32_t rest = value % tile;
    return rest < 0 ? rest + tile : rest;
}

void CKXRain::RespawnDrop(CDrop& drop)
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // The place is a tile position, not a map one; QueueDrops repeats it over the map. The margin
    // also keeps both divisors above zero for a canvas of size zero.
    const uint32_t width = static_cast<uint32_t>(GetTileWidth());
    const uint32_t height = static_cast<uint32_t>(GetTileHeight());
    const float x = static_cast<float>(random.Next() % width);
    const float y = static_cast<float>(random.Next() % height);
    const float landTime = NextUnit() * kMaxLandTime;
    const float extraSpeed = NextUnit() * kMaxExtraSpeed;
    const int32_t variant = static_cast<int32_t>(random.Next() & 1u);
    drop.Reset(x, y, landTime, extraSpeed, variant);
}

void CKXRain::QueueDrops(Ostrel::Graphics::CSpriteBatch& batch, bool splashes, int32_t cameraX, int32_t cameraY)
{
    if (m_state == STATE_DRY || m_spot == nullptr || m_splash == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    m_splash->GetFrameSize(w, h);
    const int32_t tileWidth = GetTileWidth();
    const int32_t tileHeight = GetTileHeight();
    const Ostrel::CColor white(0xFFFFFFFFu);
    for (const CDrop& drop : m_drops) {
        int32_t px = 0;
        int32_t py = 0;
        // A drop never placed has nowhere to be drawn.
        if (!drop.GetPosition(m_dx, m_dy, px, py)) {
            continue;
        }
        int sw = 0;
        int sh = 0;
        m_spot->GetFrameSize(sw, sh, drop.variant);
        // Wrapping the distance to the camera brings a drop into the tile on screen wherever the
        // camera stands: px 100 with camera 400 and tile 850 is drawn at 550.
        const int32_t sx = WrapIntoTile(px - cameraX, tileWidth);
        const int32_t sy = WrapIntoTile(py - cameraY, tileHeight);
        bool streak = false;
        if (!splashes) {
            streak = drop.state == CDrop::STATE_FALLING;
        } else if (drop.state == CDrop::STATE_SPLASHING) {
            int32_t frame = static_cast<int32_t>(drop.splashProgress);
            // Step keeps a splash alive at a progress of exactly 17, which would otherwise select
            // frame 17, one past the last.
            if (frame > kLastSplashFrame) {
                frame = kLastSplashFrame;
            }
            // The drops share this sprite, so its frame must be set before each add.
            m_splash->SetFrameIndex(frame);
            batch.AddSpriteAt(m_splash, {sx - w / 2, sy - h / 2}, white);
            streak = frame <= kLastStreakFrame;
        }
        if (streak) {
            m_spot->SetFrameIndex(drop.variant);
            batch.AddSpriteAt(m_spot, {sx - sw / 2, sy - sh}, white);
        }
    }
}

void CKXRain::DrawDrops(bool splashes)
{
    Ostrel::Graphics::CGraphics* graphics = m_level != nullptr ? m_level->GetGraphics() : nullptr;
    if (m_state == STATE_DRY || graphics == nullptr) {
        return;
    }
    Ostrel::Graphics::CSpriteBatch batch(*graphics, true);
    QueueDrops(batch, splashes, m_level->GetCameraX(), m_level->GetCameraY());
    batch.Flush(true);
}

void CKXRain::DrawFlash(Ostrel::Graphics::CGraphics& graphics) const
{
    // A pause keeps the thunder where it was; its flash would whiten the whole pause.
    if (GetFlashValue() == 0 || (m_level != nullptr && m_level->IsPaused())) {
        return;
    }
    float width = static_cast<float>(CKXLevel::kDefaultScreenWidth);
    float height = static_cast<float>(CKXLevel::kDefaultScreenHeight);
    if (m_level != nullptr) {
        width = static_cast<float>(m_level->GetScreenWidth());
        height = static_cast<float>(m_level->GetScreenHeight());
    }
    Ostrel::Graphics::CSprite solid(graphics);
    Ostrel::Graphics::CSpriteBatch batch(graphics, false);
    // A sprite without texture is one unit square: its scale is the quad's size.
    batch.AddSprite(&solid, 0.0f, 0.0f, width, height, Ostrel::CColor(kFlashColour));
    batch.Flush(false);
}

void CKXRain::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // A negative start is treated as a header cut short; the load stops before any member is
    // changed.
    if (archive.IsReading() && chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    m_timer.Serialize(archive);
    // Timer, state and countdown in this order are the save layout. The drops and a running
    // thunder are not stored.
    archive.SerializeInt(m_state);
    if (archive.IsWriting()) {
        archive.Write(&m_thunderCountdown, sizeof(m_thunderCountdown));
    } else {
        archive.Read(&m_thunderCountdown, sizeof(m_thunderCountdown));
    }
}

// --- The drawing objects -------------------------------------------------------------------------

namespace KXObjects {

void CKXRainSpot::Draw()
{
    if (m_rain != nullptr) {
        m_rain->DrawDrops(DrawsSplashes());
    }
}

void CKXRainSpot::Update(float /*dt*/, float /*time*/)
{
    SetVisible(m_rain != nullptr && m_rain->GetState() != CKXRain::STATE_DRY);
}

void CKXRainSpot::Start()
{
    SetBounds({0, 0, static_cast<int32_t>(kMapWidth), static_cast<int32_t>(kMapHeight)});
}

bool CKXRainSpot::IntersectsRect(const SObjectRect& /*rect*/) const
{
    // The drops are wrapped around the camera, so no view rectangle may rule them out.
    return true;
}

void CKXRainSpot::UpdateSortKey()
{
    // The virtual call matters: the splash class has its own kSortKey, and naming the constant
    // here would give both objects 2548.
    SetSortKey(SortKey());
}

} // namespace KXObjects
