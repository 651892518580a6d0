/*
 * Runs a chicken's life as a small state machine. Update leads it from standing to walking to
 * pecking and back, with a detour to nesting when the egg timer has run out. Enter switches state,
 * animation mode and movement pattern together, and IsIdle then tells Update when to go on. Scare
 * breaks into the cycle from a click or a dropped villager, while OnBuy and LayEgg depend on the
 * level's egg manager. Draw picks the sprite and frame from the mode, the heading and the id.
 */
#include "game/world/farm/KXChick.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/farm/ChickenPatterns.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/ValueSlots.h"
#include "game/world/units/LinearVehicle.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Where a chicken stands before it is put anywhere else.
constexpr float kStartX = 1400.0f;
constexpr float kStartY = 760.0f;
// One frame lasts 3.5 units of progress, so the nine walking frames repeat every 31.5.
constexpr float kWalkFramesPerPixel = 0.2857143f;
constexpr float kRowsPerRadian = 1.2732396f;
constexpr int32_t kBroodFrame = 7;

// The chicken's eight sprites: prefix by id, then the walking or the pecking set.
constexpr const char* kSpriteNames[2][2] = {{"chickW_walk", "chickW_kluv"}, {"chick_walk", "chick_kluv"}};

} // namespace

CKXChick::CKXChick()
{
    SetVisible(true);
    SetHoverAble(true);
    // The order is base, maximum, minimum: the maximum comes before the minimum.
    SetSpeeds(kBaseSpeed, kMaxSpeed, kMinSpeed);
}

void CKXChick::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    float x = kStartX;
    float y = kStartY;
    if (level != nullptr) {
        // Both coordinates are changed in place. Without a level the chicken stays at the start
        // point.
        level->FindNearestFreePoint(x, y);
    }
    PlaceAt({x, y});
    ResetEggTimer();
    // The bounds are centred on the position: at (1400, 760) they run from (1375, 740) to (1425,
    // 780).
    const int32_t left = static_cast<int32_t>(x) - kWidth / 2;
    const int32_t top = static_cast<int32_t>(y) - kHeight / 2;
    SetBounds({left, top, left + kWidth, top + kHeight});
}

// The flag is shared by all chickens and exchange returns its old value, so only the first call in
// the whole run of the program logs, even if a later level lacks nesting areas too.
void CKXChick::ReportNoNesting() const
{
    static std::atomic<bool> s_reported{false};
    if (!s_reported.exchange(true)) {
        Ostrel::LogError("WARNING: the level has no egg manager with nesting areas: chickens stay where they are");
    }
}

void CKXChick::OnBuy()
{
    const CKXEggManager* manager = FindEggManager(GetLevel());
    // A null level gives a null manager, so the test ends before GetLevel() is dereferenced.
    // HasNestingAreas also guarantees the position set that is dereferenced below. If anything is
    // missing, the chicken stays where it is.
    if (manager == nullptr || !manager->HasNestingAreas() || GetLevel()->GetRandomPosManager() == nullptr) {
        ReportNoNesting();
        return;
    }
    const Ostrel::Geometry::CPoint point =
        GetLevel()->GetRandomPosManager()->GetRandomPosition(*manager->GetPositionSet(), 0);
    PlaceAt({static_cast<float>(point.x), static_cast<float>(point.y)});
}

// Sets the timer to a random value between the two ends of the interval, both included. With 60
// and 120, a u of 0.25 gives 60 + 0.25 * 60 = 75. The sum is done in double because a float cannot
// hold every 32-bit random number. Equal ends use up no random number.
void CKXChick::ResetEggTimer()
{
    const CDefValue& interval = CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL);
    const float minimum = interval.vectorX;
    const float maximum = interval.vectorY;
    if (minimum == maximum) {
        m_eggTimer = minimum;
        return;
    }
    const double u = static_cast<double>(Ostrel::GetRandomGenerator().Next()) / 4294967295.0;
    m_eggTimer = static_cast<float>(static_cast<double>(minimum) + u * (static_cast<double>(maximum) - minimum));
}

void CKXChick::SetPeckFrame(int32_t frame) noexcept
{
    // A frame of 12 becomes 8 and -1 becomes 0. Without the limit GetSpriteFrame would reach into
    // the row of another heading.
    m_peckFrame = std::clamp(frame, 0, kFramesPerRow - 1);
}

// The mode is written before SetCommand and the state after it, so during that call GetState still
// gives the old state, and a mode set from within it is kept. A null command leaves the current
// one in place.
void CKXChick::Enter(int32_t state, int32_t mode, KXCommands::CBaseComand* command)
{
    m_timeInState = 0.0f;
    m_mode = mode;
    if (command != nullptr) {
        SetCommand(command);
    }
    m_state = state;
}

void CKXChick::SetState(int32_t state)
{
    // Asking for the current state changes nothing: neither the time nor the pattern starts again.
    if (state == m_state) {
        return;
    }
    m_timeInState = 0.0f;
    switch (state) {
    case STATE_STAND:
        Enter(state, MODE_STAND, nullptr);
        return;
    case STATE_WALK:
        Enter(state, MODE_WALK, new KXPatterns::ChickenWalkPtr());
        return;
    case STATE_PECK:
        Enter(state, MODE_PECK, new KXPatterns::ChickenKluvingPtr());
        return;
    case STATE_NEST:
        Enter(state, MODE_BROOD, new KXPatterns::ChinckenNestingEggPtr());
        return;
    case STATE_FLEE: {
        // The pattern is built from m_scarePoint, so that point has to be set before this state is
        // asked for, as Scare does.
        const float distance = static_cast<float>(Ostrel::GetRandomGenerator().Range(100, 150));
        Enter(state, MODE_WALK, new KXPatterns::PainkPtr(distance, kFleeSpread, m_scarePoint.x, m_scarePoint.y));
        return;
    }
    // A state outside the enum is stored, but mode and command stay as they were. Update has no
    // way out of it, so it lasts until SetState or Scare is called.
    default:
        m_state = state;
        return;
    }
}

// The scare point is the mouse position on the map. Scaring a chicken that already flees stores
// the new point but makes no new flee pattern.
void CKXChick::Scare()
{
    if (CKXLevel* level = GetLevel()) {
        m_scarePoint = {level->GetMouseMapX(), level->GetMouseMapY()};
    }
    if (m_state != STATE_FLEE) {
        SetState(STATE_FLEE);
    }
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    // The cluck is not started again while it still sounds, so fast clicks do not pile it up.
    if (data != nullptr && level->CanPlaySound(KXData::CHICKEN_CLICK) && !data->IsSoundPlaying(KXData::CHICKEN_CLICK)) {
        data->PlaySound(KXData::CHICKEN_CLICK);
    }
}

void CKXChick::LayEgg()
{
    CKXEggManager* manager = FindEggManager(GetLevel());
    if (manager == nullptr) {
        ReportNoNesting();
        return;
    }
    const Ostrel::Geometry::CVector2 position = GetPosition();
    // The result is not looked at: when the number of eggs has reached its cap, no egg appears and
    // the chicken carries on.
    manager->AddEgg(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
}

void CKXChick::Update(float dt, float time)
{
    // A hidden chicken is not counted, its timers stand still and the base class gets no update.
    if (!IsVisible()) {
        return;
    }
    if (CKXLevel* level = GetLevel()) {
        // Each visible chicken adds one to the shared slot, so a value of 3 becomes 4. An empty
        // slot or one of another kind counts as zero. This class only adds to the slot and never
        // sets it back.
        const Ostrel::ref_ptr<CUserData> counting = level->GetUserData(CValueSlots::kChickensCounting);
        const int32_t counted = counting != nullptr && counting->GetKind() == CUserData::kInt ? counting->GetInt() : 0;
        level->SetUserDataValue(CValueSlots::kChickensCounting, counted + 1);
    }
    m_timeInState += dt;
    // The egg timer runs in every state but is looked at only when pecking ends, so it may be well
    // below zero by then.
    m_eggTimer -= dt;
    switch (m_state) {
    case STATE_STAND:
        if (m_timeInState > kStandSeconds) {
            SetState(STATE_WALK);
        }
        break;
    case STATE_WALK:
        // Both conditions are needed: a walk that ends early is waited out to five seconds, and a
        // longer one is allowed to finish.
        if (m_timeInState > kWalkSeconds && IsIdle()) {
            Enter(STATE_PECK, MODE_PECK, new KXPatterns::ChickenKluvingPtr());
        }
        break;
    case STATE_PECK:
        if (IsIdle()) {
            const CKXEggManager* manager = FindEggManager(GetLevel());
            if (m_eggTimer < 0.0f && manager != nullptr && manager->HasNestingAreas()) {
                // Reset on entering the nest, not after laying: a chicken scared off its nest has
                // to wait a whole new interval before Update sends it there again.
                ResetEggTimer();
                Enter(STATE_NEST, MODE_BROOD, new KXPatterns::ChinckenNestingEggPtr());
            } else {
                if (m_eggTimer < 0.0f) {
                    // Nowhere to nest: the chicken keeps its cycle without laying.
                    ReportNoNesting();
                    // Otherwise the timer would stay negative and this branch would run after
                    // every peck.
                    ResetEggTimer();
                }
                Enter(STATE_STAND, MODE_STAND, nullptr);
            }
        }
        break;
    case STATE_NEST:
    case STATE_FLEE:
        if (IsIdle()) {
            Enter(STATE_STAND, MODE_STAND, nullptr);
        }
        break;
    default:
        break;
    }
    // The base runs last, so a pattern chosen above is already in place when it does.
    CKXBaseUnit::Update(dt, time);
}

bool CKXChick::OnMouseOver(bool /*dragging*/)
{
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetScreen() != nullptr && level->GetScreen()->GetMouse().WasLeftPressed() &&
        level->IsInteractive()) {
        Scare();
    }
    return true;
}

bool CKXChick::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    Scare();
    return true;
}

// Any kind other than 0 and 2, unknown ones included, gets the factor 1.5.
std::pair<int32_t, float> CKXChick::GetSpeedFactor(int32_t motionKind)
{
    switch (motionKind) {
    case 0:
        return {0, 1.0f};
    case 2:
        return {0, 4.0f};
    default:
        return {0, 1.5f};
    }
}

// An activity of 1 shows walking whatever the mode is. Odd ids use the second row of names and
// even ids the first, and only pecking uses the second column: id 5 while pecking gives
// "chick_kluv". GetSpriteFrame works out the mode in the same way, and the two must agree or the
// frame belongs to another sprite.
const char* CKXChick::GetSpriteName() const noexcept
{
    const int32_t mode = GetActivity() == 1 ? MODE_WALK : m_mode;
    return kSpriteNames[(GetId() & 1) != 0 ? 1 : 0][mode == MODE_PECK ? 1 : 0];
}

// The heading picks one of four rows of nine frames; its sign is left to the mirroring in Draw. A
// heading of -1.0 gives 1.27, so row 1 and base 9. Walking with progress 40 gives 11 % 9 = 2, so
// frame 11.
int32_t CKXChick::GetSpriteFrame() const noexcept
{
    const int32_t mode = GetActivity() == 1 ? MODE_WALK : m_mode;
    const float heading = GetHeading();
    const int32_t row = std::min(static_cast<int32_t>(std::fabs(heading) * kRowsPerRadian), 3);
    const int32_t base = kFramesPerRow * row;
    switch (mode) {
    case MODE_WALK:
        return base + std::abs(static_cast<int32_t>(GetProgress() * kWalkFramesPerPixel)) % kFramesPerRow;
    case MODE_PECK:
        return base + m_peckFrame;
    case MODE_BROOD:
        return base + kBroodFrame;
    default:
        return base;
    }
}

void CKXChick::Draw()
{
    // Comes first because the frame and the mirroring below both read the heading.
    UpdateHeading();
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    if (Ostrel::Graphics::CGraphics* graphics = level->GetGraphics()) {
        graphics->gSwitch(Ostrel::Graphics::SwitchAlphaBlend, true);
    }
    const Ostrel::Geometry::CVector2 position = GetPosition();
    const float sx = position.x - static_cast<float>(level->GetCameraX());
    const float sy = position.y + static_cast<float>(CKXLevel::kTopBarHeight) - static_cast<float>(level->GetCameraY());
    const auto drawAt = [](Ostrel::Graphics::CSprite* sprite, float x, float y, uint32_t flags) {
        Ostrel::Graphics::CSpriteDrawItem item = sprite->GetDefaultItem();
        item.x = x;
        item.y = y;
        item.flags |= flags;
        sprite->DrawItem(nullptr, item);
    };
    // The shadow is optional and is left out when its file or sprite is absent. It is drawn before
    // the chicken so that it lies beneath it.
    if (const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> units = level->GetUnitSprites()) {
        if (Ostrel::Graphics::CSprite* shadow = units->GetSprite("unit_shadow", false)) {
            drawAt(shadow, sx - 4.0f, sy - 5.0f, Ostrel::Graphics::SpriteSnap);
        }
    }
    Ostrel::Graphics::SprFile::CSprFile* animals = data->GetSprFile(kSpriteFile);
    if (animals == nullptr) {
        return;
    }
    Ostrel::Graphics::CSprite* sprite = animals->GetSprite(GetSpriteName(), true);
    sprite->SetFrameIndex(GetSpriteFrame());
    const uint32_t flip = GetHeading() < 0.0f ? Ostrel::Graphics::SpriteMirrorX : 0u;
    drawAt(sprite, sx, sy - 15.0f, Ostrel::Graphics::SpriteSnap | flip);
}

void CKXChick::Serialize(Ostrel::CArchive& archive)
{
    // The base's data comes before this class's chunk, in writing and in reading alike.
    CKXBaseUnit::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_eggTimer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float eggTimer = 0.0f;
    ChunkIO::SerializeFloat(archive, eggTimer);
    chunk.Check(archive);
    // A NaN or positive infinity would never fall below zero, so the chicken would never nest
    // again. Zero makes it try after its next peck.
    m_eggTimer = std::isfinite(eggTimer) ? eggTimer : 0.0f;
    // The cycle starts again from standing: the chicken's patterns are not restored.
    m_state = STATE_STAND;
    m_mode = MODE_STAND;
    m_timeInState = 0.0f;
}

void RegisterChickClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXChick>("KXObjects::CKXChick");
    RegisterBase<CKXChick, CKXBaseUnit>();
    AddDefaultConstructor<CKXChick>();
}

} // namespace KXObjects
