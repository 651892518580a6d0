/*
 * Scatters collectible pieces over the map and counts the found ones into the interior's
 * stained-glass window, which holds the running count. On each tick the manager decides whether
 * the hunt is open, starts or ends it, publishes the count as a define and only then runs the
 * spawn countdown. A hovered or visited piece looks the manager up by object id through the level,
 * has itself counted, then sets off the flying icon, the jingle and the counter sign. Counts in
 * the window include the six fixed pieces; only the sign and the define subtract them.
 */
#include "game/world/buildings/VitrazhOnMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Every sign is its own merge key: two counter signs never add up.
int32_t g_nextSignTag = 0x56540000;

// Null covers every failure alike: no level, no object under the id, an object of another type, or
// a manager that no reference holds any more.
CVitrazhOnMapManager* FindManager(const CKXLevel* level)
{
    IGameObject* object = level != nullptr ? level->FindObjectByID(VITRAZH_MANAGER) : nullptr;
    auto* manager = dynamic_cast<CVitrazhOnMapManager*>(object);
    return manager != nullptr && manager->GetRefCount() > 0 ? manager : nullptr;
}

// The handle of the level's preloaded effect of that file; 0 without one.
int32_t PreloadedEffect(const CKXLevel& level, const char* fileName)
{
    // The first match wins; null entries in the list are passed over.
    for (const CKXGameGlintManager::CEffect* effect : level.GetGlintManager().GetPreloaded()) {
        if (effect != nullptr && effect->fileName == fileName) {
            return static_cast<int32_t>(effect->handle);
        }
    }
    return 0;
}

// The sign of the pieces found on the map, counted without the window's fixed six.
void ShowStainedGlassCounter(CKXLevel& level, const KXInterier::CInterVitrazh& window)
{
    CKXShowTrafficBase* show = level.GetSignList(CKXLevel::SIGNS_SMALL);
    if (show == nullptr) {
        return;
    }
    // Stays null when the level data, the file or the sprite cannot be had; the sign is then added
    // with its text alone.
    Ostrel::Graphics::CSprite* sprite = nullptr;
    if (level.GetData() != nullptr) {
        try {
            if (Ostrel::Graphics::SprFile::CSprFile* file = level.GetData()->GetSprFile(CVitrazhPiece::kSignSpriteFile)) {
                sprite = file->GetSprite(CVitrazhPiece::kSignSprite, true);
            }
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("WARNING: the stained-glass sign has no icon: %s", exception.What());
        }
    }
    const int32_t fixed = CVitrazhOnMapManager::kFixedPieces;
    // With 9 of 30 pieces in the window the sign reads "3/24". Two ints of up to 11 characters,
    // the slash and the terminator need 24 bytes at most.
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", window.GetPieceCount() - fixed,
                  CVitrazhOnMapManager::GetTotal(window) - fixed);
    CShowItemBase& sign = show->AddItem(sprite, 0);
    sign.text = text;
    sign.tag = g_nextSignTag++;
    sign.effect = PreloadedEffect(level, CVitrazhPiece::kSignEffect);
}

} // namespace

// --- The piece -----------------------------------------------------------------------------------

CVitrazhPiece::CVitrazhPiece()
{
    SetHoverAble(true);
    SetHitRadiusSquared(kHitRadius * kHitRadius);
    // Centred on the piece's position: -40 to 40 on both axes, so half a side equals the hit
    // radius.
    SetBounds({-kSize / 2, -kSize / 2, kSize / 2, kSize / 2});
}

void CVitrazhPiece::Start()
{
    CKXGrassObj::Start();
    const CKXLevel* level = GetLevel();
    if (Ostrel::Graphics::SprFile::CSprFile* sprites = level != nullptr ? level->GetObjectSprites() : nullptr) {
        SetSprite(sprites->GetSprite(kSpriteName, true));
    }
}

// Reads the define anew on each call. The finite test also turns away infinity, which would pass
// the comparison with 0: 25 gives 25, while 0, -3, NaN or infinity give 10.
float CVitrazhPiece::GetLifeTime() const
{
    const float lifetime = CDef::Get(KXDef::VITRAZH_PIECE_DISAPPEAR_TIME).floatValue;
    // A lifetime of 0 or less would keep every piece on the map for good.
    return std::isfinite(lifetime) && lifetime > 0.0f ? lifetime : kDefaultLifetime;
}

// Hovering is enough, no click is needed. While the level is not interactive only the cursor
// changes; a drag leaves the cursor alone but still collects.
bool CVitrazhPiece::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (level != nullptr) {
        if (!dragging) {
            level->SetCursor(2);
        }
        if (level->IsInteractive()) {
            Collect();
        }
    }
    return IGameObject::OnMouseOver(dragging);
}

// Unlike the hover, this does not ask whether the level is interactive, so a villager can collect
// while the player cannot.
bool CVitrazhPiece::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    Collect();
    return true;
}

void CVitrazhPiece::Collect()
{
    // The removal mark doubles as the "once" guard: a mouse and a villager reaching the same piece
    // count it once, and a piece pushed out by SpawnAt can no longer be counted.
    if (IsPendingRemoval()) {
        return;
    }
    // Held for the call: the manager may let go of the piece while it counts it.
    const Ostrel::ref_ptr<IGameObject> self(this);
    // Set before anything else is called, so a nested call to Collect stops at the guard above.
    // Without a level the piece still goes, but nothing is counted.
    SetPendingRemoval(true);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    CVitrazhOnMapManager* manager = FindManager(level);
    if (manager != nullptr) {
        manager->AddCollectedPiece();
    }
    const Ostrel::Geometry::CVector2 position = GetPosition();
    try {
        if (CFlySpriteObj* icon = level->LaunchFlyingIcon(position.x, position.y)) {
            icon->SetImage(GetSprite());
        }
    } catch (const Ostrel::CException& exception) {
        // The piece is counted already: the jingle and the sign still belong to it.
        Ostrel::LogError("WARNING: the stained-glass piece flies nowhere: %s", exception.What());
    }
    // Pieces collected in quick succession share the jingle that is already playing instead of
    // starting it again.
    if (level->GetData() != nullptr && !level->GetData()->IsSoundPlaying(KXData::JING_HIDDEN_OBJECT_FINDED)) {
        level->GetData()->PlaySound(KXData::JING_HIDDEN_OBJECT_FINDED);
    }
    // Read after AddCollectedPiece, so the sign already includes this piece. Without a manager or
    // a window there is no sign, though the icon and the jingle still come.
    if (const KXInterier::CInterVitrazh* window = manager != nullptr ? manager->GetWindow() : nullptr) {
        ShowStainedGlassCounter(*level, *window);
    }
}

// --- The manager ---------------------------------------------------------------------------------

CVitrazhOnMapManager::CVitrazhOnMapManager() = default;

// Looked up on every call and never kept, because the host and its window can come and go while
// the manager lives. Callers must test for null each time.
KXInterier::CInterVitrazh* CVitrazhOnMapManager::GetWindow() const
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    auto* window = host != nullptr ? dynamic_cast<KXInterier::CInterVitrazh*>(host->GetItem(EInterierItemID::VITRAZH))
                                   : nullptr;
    if (window == nullptr && !m_reportedNoWindow) {
        // Nothing sets this back, so the warning appears once per manager even if a window turns
        // up and vanishes again.
        m_reportedNoWindow = true;
        Ostrel::LogError("WARNING: no interior stained-glass window: the map's pieces count nothing");
    }
    return window;
}

int32_t CVitrazhOnMapManager::GetTotal(const KXInterier::CInterVitrazh& window)
{
    return window.GetLayerPieceCount();
}

void CVitrazhOnMapManager::Start()
{
    // The base goes first, so the delays and the position set chosen below stand over whatever it
    // sets.
    CBaseGrassObjectManager::Start();
    const CDefValue& interval = CDef::Get(KXDef::VITRAZH_PIECE_APPEAR_INTERVAL);
    // Bounds given the wrong way round still mean the same range.
    SetSpawnDelays(std::min(interval.vectorX, interval.vectorY), std::max(interval.vectorX, interval.vectorY));
    // Cleared first, so that a start without a level or without places leaves null, which keeps
    // Update from spawning.
    SetPositionSet(nullptr);
    CKXLevel* level = GetLevel();
    CRandomPosManager* positions = level != nullptr ? level->GetRandomPosManager() : nullptr;
    if (positions != nullptr) {
        CRandomPosManager::SPositionSet& set = positions->GetPlaceSet(kPositionSet);
        if (!set.entries.empty()) {
            SetPositionSet(&set);
        } else {
            Ostrel::LogError("WARNING: no places '%s': no stained-glass piece turns up on the map", kPositionSet);
        }
    }
    RandomizeSpawnDelay();
}

void CVitrazhOnMapManager::Update(float dt, float time)
{
    // Calls IGameObject's Update by name, past the direct base; the countdown is run by hand at
    // the end, once the hunt is known to be open.
    IGameObject::Update(dt, time);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // Set afresh from the script's flag on every tick. The completed case below switches it off
    // again, so it has to come after this line.
    SetActive(level->GetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES) != 0);
    KXInterier::CInterVitrazh* window = GetWindow();
    if (window == nullptr) {
        return;
    }
    // A saved count of 42 in a window of 30 becomes 30, which then passes as complete. The inner
    // max keeps the clamp's upper bound from falling below its lower one, which std::clamp does
    // not allow.
    const int32_t total = GetTotal(*window);
    // A count read from a save may lie beyond a window that has since become smaller.
    window->SetPieceCount(std::clamp(window->GetPieceCount(), 0, std::max(total, 0)));
    // A window of no more pieces than the fixed ones has nothing to hunt for.
    if (total <= kFixedPieces || window->GetPieceCount() >= total) {
        level->SetEventFlag(ELevelEvent::VITRAZH_COMPLETE, 1);
        SetActive(false);
        return;
    }
    // Opens the hunt once: the count drops to the fixed six, whatever it was. The flag is saved,
    // so loading a game in progress does not reset the count again.
    if (!m_initialised && level->GetEventFlag(ELevelEvent::PALACE_EXPLOSION) != 0) {
        m_initialised = true;
        window->SetPieceCount(kFixedPieces);
        window->SetHuntStarted(true);
    }
    // The value is written straight into the define, so its type and changed mark must be set by
    // hand. A window count of 9 is published as 3.
    CDefValue& collected = CDef::Get(KXDef::G_NUM_VITRAZH_COLLECTED);
    collected.intValue = window->GetPieceCount() - kFixedPieces;
    collected.type = KXDef::DEF_TYPE_INT;
    collected.changed = true;
    if (GetPositionSet() != nullptr) {
        CountDownAndSpawn(dt);
    }
}

// Serves both a collected piece and the telegram. It only raises the count; the next Update
// notices that the window is complete.
void CVitrazhOnMapManager::AddCollectedPiece()
{
    KXInterier::CInterVitrazh* window = GetWindow();
    if (window == nullptr) {
        return;
    }
    window->SetPieceCount(std::min(window->GetPieceCount() + 1, GetTotal(*window)));
}

// Counts a piece without one lying on the map, so no icon, jingle or sign follows. Other telegrams
// are refused here and not passed to the base.
bool CVitrazhOnMapManager::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != kTelegramPieceFound) {
        return false;
    }
    AddCollectedPiece();
    return true;
}

// The list holds references, so a piece the level has dropped would live on here until pruned.
// Comparing pointers also catches an id that now belongs to another object. Without a level every
// piece is dropped.
void CVitrazhOnMapManager::PruneLyingPieces()
{
    const CKXLevel* level = GetLevel();
    std::erase_if(m_lying, [level](const Ostrel::ref_ptr<CVitrazhPiece>& piece) {
        return piece->IsPendingRemoval() || !piece->IsVisible() || level == nullptr ||
               level->FindObjectByID(piece->GetId()) != piece.get();
    });
}

size_t CVitrazhOnMapManager::GetLyingPieceCount()
{
    PruneLyingPieces();
    return m_lying.size();
}

void CVitrazhOnMapManager::SpawnAt(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    PruneLyingPieces();
    // Pruning came first, so collected pieces do not use up the limit. With 20 lying, the front
    // one is marked and let go, leaving 19, and the new piece makes 20 again.
    while (m_lying.size() >= kMaxLyingPieces) {
        m_lying.front()->SetPendingRemoval(true);
        m_lying.pop_front();
    }
    const Ostrel::ref_ptr<CVitrazhPiece> piece(new CVitrazhPiece());
    // Init hands over the level that Start needs to find the sprite, so the two cannot be swapped.
    piece->Init(level, nullptr, 0);
    piece->Start();
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    // Moves the point in place to where a piece can lie; the casts below then cut it to whole
    // units, 120.7 to 120.
    level->FindNearestFreePoint(px, py);
    piece->SetPosition(static_cast<float>(static_cast<int32_t>(px)), static_cast<float>(static_cast<int32_t>(py)));
    piece->UpdateBounds();
    level->AddObject(piece);
    // Added at the back, which keeps the oldest at the front for the limit above.
    m_lying.push_back(piece);
}

void CVitrazhOnMapManager::OnShutdown()
{
    m_lying.clear();
    CBaseGrassObjectManager::OnShutdown();
}

// The lying pieces are not written, only the base's record and whether the hunt has been opened.
void CVitrazhOnMapManager::Serialize(Ostrel::CArchive& archive)
{
    CBaseGrassObjectManager::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeByte(archive, m_initialised);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    // The record is exactly one byte; any other size is refused before the flag is read.
    if (chunk.GetSize() != 1) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    // Read into a local first, so a failing check leaves the manager's own flag untouched.
    bool initialised = false;
    ChunkIO::SerializeByte(archive, initialised);
    chunk.Check(archive);
    m_initialised = initialised;
}

// Only the spawner base is registered, not IPieceCollection. The name is the one a saved manager
// is known by, so it has to stay stable.
void RegisterVitrazhOnMapManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CVitrazhOnMapManager>("KXObjects::CVitrazhOnMapManager");
    RegisterBase<CVitrazhOnMapManager, CBaseGrassObjectManager>();
    AddDefaultConstructor<CVitrazhOnMapManager>();
}

} // namespace KXObjects
