/*
 * Runs the crawling pests of a level and the manager that spawns, counts, saves and ends them.
 * WormsAppear draws spawn points from the level's position sets, and CreateWorm puts each new worm
 * into both the manager's list and the level. From then on a worm gives itself a new crawl pattern
 * whenever it is idle, and mouse hits take its health until it passes from alive through dying to
 * gone. The manager's update drops worms that are no longer alive before it feeds the counter
 * dialog, so the list doubles as the count and as the test for the task. The worm's one timer
 * serves first the fade-in and then, restarted at death, the smash animation.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAnimation.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/ValueSlots.h"
#include "game/world/objects/Telegram.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

constexpr int32_t kShutdownTelegram = 18;
// Four rows over half a turn: the factor is 4 divided by pi.
constexpr float kRowsPerRadian = 1.2732396f;
constexpr float kFramesPerPixel = 0.5f;
constexpr int32_t kFramesPerRow = 10;
constexpr float kShadowDx = -4.0f;
constexpr float kShadowDy = 5.0f;
// Added to the y position to give the drawing order, so a worm at y 200 sorts as 210.
constexpr float kSortOffset = 10.0f;

// Does not look at the removal flag or the state; the manager's Update tests those separately.
bool IsLiveWorm(const Ostrel::ref_ptr<CKXWorm>& worm)
{
    return worm != nullptr && worm->GetRefCount() > 0;
}

} // namespace

// --- The worm ----------------------------------------------------------------------------------------

CKXWorm::CKXWorm()
{
    SetHoverAble(true);
    SetVisible(true);
    SetSpeeds(kBaseSpeed, kMaxSpeed, kMinSpeed);
}

void CKXWorm::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    SetSpeeds(kBaseSpeed, kMaxSpeed, kMinSpeed);
    // With a width of 50 and a height of 40 the box runs from -25 to 25 and from -20 to 20 around
    // the origin.
    SetBounds({-kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2});
    IGameObject::Init(level, placeObject, id);
}

void CKXWorm::SetType(int32_t type) noexcept
{
    m_type = std::clamp(type, 0, kMaxType);
}

// Rises in a straight line and is full at 1.5 seconds: a timer of 0.75 gives 127.5, cut to 127.
int32_t CKXWorm::FadeAlpha(float timer) noexcept
{
    const float alpha = timer * (2.0f / 3.0f) * 255.0f;
    // Written as a negated test so that a NaN timer also ends here and never reaches the integer
    // cast.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    return alpha >= 255.0f ? 255 : static_cast<int32_t>(alpha);
}

// The sign of the heading is dropped here because Draw mirrors the sprite for negative headings,
// so one set of rows serves both sides. A heading of 1.0 gives 1.27, row 1, and 7 px walked give
// 3.5, step 3, so the frame is 13.
int32_t CKXWorm::BodyFrame(float heading, float walked) noexcept
{
    // A heading of pi gives 4, one past the last row, hence the limit of 3.
    const int32_t row = std::min(3, static_cast<int32_t>(std::fabs(heading) * kRowsPerRadian));
    const float steps = walked * kFramesPerPixel;
    // A walk past the int range keeps its frame within the row.
    const int64_t whole = std::isfinite(steps) && std::fabs(steps) < 1.0e15f ? static_cast<int64_t>(steps) : 0;
    // The remainder is taken from the absolute value, since a negative one would select a frame of
    // the row before.
    return row * kFramesPerRow + static_cast<int32_t>((whole < 0 ? -whole : whole) % kFramesPerRow);
}

void CKXWorm::UpdateSortKey()
{
    SetSortKey(GetPosition().y + kSortOffset);
}

void CKXWorm::Update(float dt, float time)
{
    if (IsPendingRemoval()) {
        return;
    }
    // Counts in every state: as the age for the fade-in while alive, and as the time since the
    // last hit while dying.
    m_timer += dt;
    SetVisible(true);
    switch (m_state) {
    case STATE_ALIVE:
        CKXBaseUnit::Update(dt, time);
        // Checked after the base update, so a command that ended in this update is followed by a
        // new pattern at once. When the registry returns no pattern the worm stays idle and the
        // next update asks again.
        if (IsIdle() && GetLevel() != nullptr) {
            KXPatterns::CBasePattern* pattern =
                CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_WORMS, GetLevel(), this, 0);
            if (pattern != nullptr) {
                SetCommand(pattern);
            }
        }
        break;
    // The base unit's update is not run here, so a dying worm only waits for its animation time to
    // pass before it is flagged for removal.
    case STATE_DYING:
        if (m_timer > kDyingSeconds) {
            m_state = STATE_GONE;
            SetPendingRemoval(true);
        }
        break;
    default:
        break;
    }
}

// Returns true when the worm claims the cursor, which includes calls that do no damage. A drag or
// a worm that is already dying leaves the cursor to others.
bool CKXWorm::OnMouseOver(bool dragging)
{
    if (dragging || m_state != STATE_ALIVE || IsPendingRemoval()) {
        return false;
    }
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return false;
    }
    // Outside the interactive state the worm only shows the plain hammer; damage is possible only
    // below this point.
    if (!level->IsInteractive()) {
        level->SetCursor(Pests::kHammerCursor);
        return true;
    }
    level->SetCursor(Pests::kHammerStrikeCursor);
    // The latch lets one hit through and blocks the rest while it stays set, as this method can be
    // called again with the cursor still on the worm. It is kept in the level and not in the worm,
    // so a hit on one worm also holds back hits on the others.
    const Ostrel::ref_ptr<CUserData> latch = level->GetUserData(CValueSlots::kWormLooked);
    if (latch != nullptr && latch->GetBool()) {
        return true;
    }
    level->SetUserData(CValueSlots::kWormLooked, new CUserData(true));
    // Each hit takes an equal share: a type 2 worm loses a third per hit and dies at the third, a
    // type 0 worm dies at the first. The type must not be -1, which would divide by zero; SetType
    // and Serialize keep it in range.
    m_health -= 1.0f / static_cast<float>(m_type + 1);
    const Ostrel::Geometry::CVector2 position = GetPosition();
    Pests::CreateHitEffect(*level, CGameObjectTarget(position.x, position.y), "particles/worm_hit.pfx", "worm_hit");
    KXData::CKXData* data = level->GetData();
    if (m_health <= std::numeric_limits<float>::min()) {
        if (data != nullptr && level->CanPlaySound(KXData::WORM_DIE)) {
            data->PlaySound(KXData::WORM_DIE);
        }
        if (m_state != STATE_DYING) {
            m_state = STATE_DYING;
            // Drops the running command so that no crawl or meal goes on during the smash.
            SetCommand(nullptr);
        }
        // Without this restart a worm older than 1.5 seconds would be gone at the next update and
        // its smash would not be seen.
        m_timer = 0.0f;
    } else if (data != nullptr && level->CanPlaySound(KXData::WORM_HIT)) {
        data->PlaySound(KXData::WORM_HIT);
    }
    return true;
}

void CKXWorm::Draw()
{
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (m_state == STATE_GONE || data == nullptr || graphics == nullptr) {
        return;
    }
    // Comes before the drawing below, which reads the heading for both the body row and the
    // mirroring.
    UpdateHeading();
    graphics->gSwitch(Ostrel::Graphics::SwitchAlphaBlend, true);
    const Ostrel::Geometry::CVector2 position = GetPosition();
    // World coordinates are rounded to the nearest pixel first, with floor so that negative ones
    // round the same way: 10.5 becomes 11 and -10.6 becomes -11. The camera is then subtracted and
    // the top bar's height added.
    const Ostrel::Geometry::CPoint screen{
        static_cast<int32_t>(std::floor(position.x + 0.5f)) - level->GetCameraX(),
        static_cast<int32_t>(std::floor(position.y + 0.5f)) - level->GetCameraY() + CKXLevel::kTopBarHeight};
    Ostrel::Graphics::SprFile::CSprFile* animals = data->GetSprFile(kSpriteFile);
    if (animals == nullptr) {
        return;
    }
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    if (m_state == STATE_DYING) {
        Ostrel::Graphics::CSprite* smash = animals->GetSprite("worm_smash", true);
        const int frame =
            smash->GetRecord() != nullptr ? Ostrel::Graphics::GetAnimFrameAtTime(*smash->GetRecord(), m_timer) : -1;
        // Without a record, or when the animation has no frame for this time, nothing is drawn for
        // the dying worm.
        if (frame != -1) {
            smash->SetFrameIndex(frame);
            batch.AddSpriteAt(smash, screen, Ostrel::CColor(0xFFFFFFFFu));
        }
        batch.Flush(false);
        return;
    }
    const Ostrel::CColor colour =
        Ostrel::CColor::FromChannels(255, 255, 255, static_cast<uint8_t>(FadeAlpha(m_timer)));
    // The shadow goes into the batch before the body so that it lies beneath it, and it fades in
    // with the same colour. A level without unit sprites or without this sprite just shows no
    // shadow.
    if (const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> units = level->GetUnitSprites()) {
        if (Ostrel::Graphics::CSprite* shadow = units->GetSprite("unit_shadow", false)) {
            batch.AddSpriteAt(shadow,
                              {screen.x + static_cast<int32_t>(kShadowDx), screen.y + static_cast<int32_t>(kShadowDy)},
                              colour);
        }
    }
    char name[16];
    std::snprintf(name, sizeof(name), "worm_%i", m_type);
    // The name is built from the type, so raising kMaxType also needs a matching sprite in the
    // file.
    Ostrel::Graphics::CSprite* body = animals->GetSprite(name, true);
    body->SetFrameIndex(BodyFrame(GetHeading(), GetProgress()));
    batch.AddSpriteAtWithFlags(body, screen, colour, GetHeading() < 0.0f ? Ostrel::Graphics::SpriteMirrorX : 0u);
    batch.Flush(false);
}

void CKXWorm::AddToMiniMap(CMiniMapPainter& painter)
{
    const Ostrel::Geometry::CVector2 position = GetPosition();
    painter.DrawInvader(position.x, position.y);
}

// The base unit's data comes first, then the worm's own chunk; the reading half must take the
// fields in the order the writing half puts them.
void CKXWorm::Serialize(Ostrel::CArchive& archive)
{
    CKXBaseUnit::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeInt(m_type);
        ChunkIO::SerializeFloat(archive, m_health);
        archive.SerializeInt(m_state);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId, "KXWorm:: Serialize Error");
    // Read into locals and checked before any is stored, so a rejected save leaves the worm's own
    // fields as they were.
    int32_t type = 0;
    float health = 1.0f;
    int32_t state = STATE_ALIVE;
    float timer = 0.0f;
    archive.SerializeInt(type);
    ChunkIO::SerializeFloat(archive, health);
    archive.SerializeInt(state);
    ChunkIO::SerializeFloat(archive, timer);
    chunk.Check(archive);
    // The type names a sprite and divides the health.
    if (type < 0 || type > kMaxType) {
        Ostrel::ThrowException("KXWorm:: Serialize Error: worm type %d outside 0..%d", type, kMaxType);
    }
    if (state < STATE_ALIVE || state > STATE_GONE) {
        Ostrel::ThrowException("KXWorm:: Serialize Error: state %d is no worm state", state);
    }
    m_type = type;
    // A NaN or infinite health would never fall to the death threshold, so the worm could not be
    // killed; it gets full health instead. The timer is reset for a like reason, as a NaN would
    // keep a dying worm from ever being gone.
    m_health = std::isfinite(health) ? health : 1.0f;
    m_state = state;
    m_timer = std::isfinite(timer) ? timer : 0.0f;
    // The removal flag is set again here because Update does nothing for a worm that is already
    // gone.
    if (m_state == STATE_GONE) {
        SetPendingRemoval(true);
    }
}

// --- The manager -------------------------------------------------------------------------------------

CKXWormManager::CKXWormManager()
{
    SetHoverAble(false);
    SetVisible(false);
}

// The worm gets its level through Init before Start runs, and joins the level's objects last. It
// has no place object and still has the default type and position, which the caller sets
// afterwards.
Ostrel::ref_ptr<CKXWorm> CKXWormManager::CreateWorm()
{
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<CKXWorm> worm(new CKXWorm());
    m_worms.push_back(worm);
    worm->Init(level, nullptr, 0);
    worm->Start();
    if (level != nullptr) {
        level->AddObject(Ostrel::ref_ptr<IGameObject>(worm.get()));
    }
    return worm;
}

void CKXWormManager::WormsAppear(int32_t count, float speed, int32_t type)
{
    CKXLevel* level = GetLevel();
    count = Pests::LimitPestCount(count, "KXObjects::CKXWormManager");
    if (level == nullptr || count == 0) {
        return;
    }
    CRandomPosManager* sets = level->GetRandomPosManager();
    CRandomPosManager::SPositionSet* set = sets != nullptr ? sets->FindSet(kPositionSet) : nullptr;
    // Tested before any worm is made, so a map without these areas gets one warning and no worms
    // at the origin.
    if (set == nullptr || set->entries.empty()) {
        Ostrel::LogError("WARNING: the level map has no '%s' areas: the %d worms asked for do not come", kPositionSet,
                         count);
        return;
    }
    for (int32_t index = 0; index < count; ++index) {
        const Ostrel::ref_ptr<CKXWorm> worm = CreateWorm();
        const Ostrel::Geometry::CPoint point = sets->GetRandomPosition(*set, 0);
        worm->PlaceAt({static_cast<float>(point.x), static_cast<float>(point.y)});
        worm->UpdateBounds();
        // Replaces whatever modifiers the worm has with a single one, holding the script's speed
        // for 60 seconds.
        worm->GetSpeedModifiers().assign(1, CKXBaseUnit::SpeedModifier{speed, CKXWorm::kSpeedSeconds});
        worm->SetType(type);
    }
}

void CKXWormManager::Update(float dt, float time)
{
    // Runs before the counter so that the dialog shows only living worms. A worm leaves the list
    // as soon as it is dying, so neither the counter nor the task waits for the smash to end.
    std::erase_if(m_worms, [](const Ostrel::ref_ptr<CKXWorm>& worm) {
        return !IsLiveWorm(worm) || worm->IsPendingRemoval() || worm->GetState() != CKXWorm::STATE_ALIVE;
    });
    Pests::UpdatePestCounter(*this, SHOW_WORMS_COUNTER_DLG, kCounterDialogId, !m_worms.empty(),
                             static_cast<int32_t>(m_worms.size()));
    IGameObject::Update(dt, time);
}

void CKXWormManager::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    if (task == nullptr) {
        return;
    }
    // An empty list is enough, so the task is also done when no worm has ever come.
    if (m_worms.empty()) {
        task->SetDone(true);
    }
    task->SetText(CKXLocaleManager::GetInstance().GetString("TASK_WORMS_DESTROY").c_str());
}

bool CKXWormManager::HandleTelegram(CTelegram* telegram)
{
    if (telegram != nullptr && telegram->GetId() == kShutdownTelegram) {
        // The worms are only flagged here and stay in the list; the next Update takes them out.
        for (const Ostrel::ref_ptr<CKXWorm>& worm : m_worms) {
            if (IsLiveWorm(worm)) {
                worm->Shutdown();
                worm->SetPendingRemoval(true);
            }
        }
        return true;
    }
    return IGameObject::HandleTelegram(telegram);
}

void CKXWormManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        // The live worms are gathered first because the count is written ahead of the pointers and
        // must match them exactly.
        std::vector<Ostrel::ref_ptr<CKXWorm>> live;
        for (const Ostrel::ref_ptr<CKXWorm>& worm : m_worms) {
            if (IsLiveWorm(worm) && level != nullptr) {
                live.push_back(worm);
            }
        }
        int32_t count = static_cast<int32_t>(live.size());
        archive.SerializeInt(count);
        for (const Ostrel::ref_ptr<CKXWorm>& worm : live) {
            level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(worm.get()));
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId, "KXWormManager:: Serialize Error");
    m_worms.clear();
    const int32_t count = ChunkIO::ReadCount(archive, chunk, 4);
    for (int32_t index = 0; index < count && level != nullptr; ++index) {
        const Ostrel::ref_ptr<IGameObject> object = level->SerializeObjectPtr(archive, nullptr);
        // A restored object that is null or of another class is left out, so the list can end up
        // shorter than the saved count.
        auto* worm = dynamic_cast<CKXWorm*>(object.get());
        if (worm != nullptr && worm->GetRefCount() > 0) {
            m_worms.emplace_back(worm);
        }
    }
    chunk.Check(archive);
}

void RegisterWormClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXWorm>("KXObjects::CKXWorm");
    RegisterBase<CKXWorm, CKXBaseUnit>();
    AddDefaultConstructor<CKXWorm>();
}

void RegisterWormManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXWormManager>("KXObjects::CKXWormManager");
    // Only the IGameObject base is registered; the IWormManager interface is not.
    RegisterBase<CKXWormManager, IGameObject>();
    AddDefaultConstructor<CKXWormManager>();
}

} // namespace KXObjects
