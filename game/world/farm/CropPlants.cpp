/*
 * Implements the crop beds and fruit trees: how their crop grows, is drawn, is saved and is handed
 * to a villager. Growth takes one of two routes: the corn bed and the apple and orange trees leave
 * it to a strategy built in their constructors, while the vineyard and the base fruit tree run
 * their own timer in Update and count pieces in their crop object. Start must run before the
 * self-growing plants show a balloon or berries. UseByUnit turns a dropped villager into a pattern
 * id, and Serialize reads its chunks in the order they were written, after the base record.
 */
#include "game/world/farm/CropPlants.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// The apple harvest patterns follow the tree's id: the level's apple tree gives this one.
constexpr int32_t kApplePatternOffset = 71;

// A missing level, a missing object and one waiting for removal all answer false, so the caller
// falls back to the plain harvest pattern instead of sending a villager to a building that is
// going away.
bool IsObjectActive(const CKXLevel* level, int32_t id)
{
    const Ostrel::ref_ptr<IGameObject> object = level != nullptr ? level->GetObjectByID(id) : nullptr;
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval() && object->IsActive();
}

// The cast gives null for an empty pointer as well as for an object that is not a unit. Both are
// passed over silently, and the callers still report the drop as used.
void GivePattern(const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(pattern, 1, true);
    }
}

// Writes only over a 0, so a flag that already holds another value keeps it: a flag at 2 stays 2,
// and repeated drops do not set it again.
void SetFlagOnce(CKXLevel* level, int32_t flag)
{
    if (level != nullptr && level->GetEventFlag(flag) == 0) {
        level->SetEventFlag(flag, 1);
    }
}

std::unique_ptr<CStrategyOneSpriteGrow> MakeStrategy(CGamePlaceObject* host, int32_t food, KXDef::EDefine maximum,
                                                     KXDef::EDefine growthTime)
{
    auto strategy = std::make_unique<CStrategyOneSpriteGrow>(host);
    // The two defines are read through different fields, the count through intValue and the
    // duration through time. They are read here once, so the defines must hold their values before
    // the plant is constructed.
    strategy->Configure(food, CDef::Get(maximum).intValue, CDef::Get(growthTime).time);
    return strategy;
}

// Null when the host has no strategy or one of another kind, so callers have to test the result.
CStrategyOneSpriteGrow* OneSpriteOf(const CGamePlaceObject& host)
{
    return dynamic_cast<CStrategyOneSpriteGrow*>(host.GetGrowStrategy());
}

void ShowCountText(IGameObject& object)
{
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
    // count. An object without a crop shows 0.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", object.GetCrop() != nullptr ? object.GetCrop()->current : 0);
    CropGrowth::SetBalloonText(object, text);
}

// Accepts the null cases because the error messages in CKXGrapeVineyard::Start are built from the
// very pointer that has just failed its check.
const char* NameOf(const PlaceObject* object)
{
    return object != nullptr && object->GetObject() != nullptr ? object->GetObject()->m_name.c_str() : "";
}

} // namespace

// --- The corn bed --------------------------------------------------------------------------------

CGradkaCorn::CGradkaCorn()
{
    SetHoverAble(true);
    SetGrowStrategy(
        MakeStrategy(this, EFoodItem::FOOD_CORN, KXDef::GRADKA_COUNT_MAX_CORN, KXDef::GRADKS_GROWTH_TIME_CORN));
}

CStrategyOneSpriteGrow* CGradkaCorn::GetStrategy() const noexcept
{
    return OneSpriteOf(*this);
}

void CGradkaCorn::Draw()
{
    // The bed goes first so that the corn the strategy draws lies on top of it.
    CGamePlaceObject::Draw();
    // No corn stands on a terrain region that is still locked, nor over the bed's blink after its
    // purchase.
    if (GetTerrainRegion() > 0 && GetLevel() != nullptr) {
        const CKXLevel::STerrainRegion* region = GetLevel()->FindTerrainRegion(GetTerrainRegion());
        // Only a region that is found with flag 0 hides the corn. A region id of 0 or below, or
        // one the level does not know, lets it be drawn.
        if (region != nullptr && region->flag == 0) {
            return;
        }
    }
    if (GetFlicker() != nullptr) {
        return;
    }
    if (CStrategyGrowBase* strategy = GetGrowStrategy()) {
        strategy->Draw();
    }
}

void CGradkaCorn::Start()
{
    if (CStrategyGrowBase* strategy = GetGrowStrategy()) {
        strategy->Start();
    }
}

bool CGradkaCorn::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    SetFlagOnce(GetLevel(), ELevelEvent::ON_UNIT_DROP_GRADKA_CORN);
    // The winery is looked up at the moment of the drop, so the same bed can give sugar making to
    // one villager and the plain harvest to the next.
    GivePattern(villager, IsObjectActive(GetLevel(), WINERY) ? EPatternID::PATTERN_MAKE_SUGAR
                                                             : EPatternID::PATTERN_GRADKA_CORN);
    return true;
}

void CGradkaCorn::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

// --- The sunflower bed ---------------------------------------------------------------------------

CKXGradkaSunflower::CKXGradkaSunflower()
{
    SetHoverAble(true);
}

// This bed has neither a strategy nor a crop count, so the balloon icon is all there is to set up.
void CKXGradkaSunflower::Start()
{
    FarmBuildings::ShowFoodBalloon(*this, EFoodItem::FOOD_SUNFLOWER);
}

bool CKXGradkaSunflower::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    GivePattern(villager, IsObjectActive(GetLevel(), FIREPAN) ? EPatternID::PATTERN_MAKE_SUNFLOWER_OIL
                                                              : EPatternID::PATTERN_GRADKA_SUNFLOWER);
    return true;
}

void CKXGradkaSunflower::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

// --- The vineyard --------------------------------------------------------------------------------

CKXGrapeVineyard::CKXGrapeVineyard()
{
    SetHoverAble(true);
    // While hidden, the vineyard neither counts down its timer nor draws berries, so growth waits
    // until something makes it visible.
    SetVisible(false);
    InitCrops();
}

CKXGrapeVineyard::~CKXGrapeVineyard() = default;

int32_t CKXGrapeVineyard::BerryFrame(int32_t count, int32_t maximum, int32_t frames)
{
    if (maximum <= 0) {
        return -1;
    }
    // The value runs from 0 for a full vineyard to 1 for an empty one, and the clamp catches
    // counts below 0 or over the maximum. Rounding up keeps frame 0 for a full vineyard: with 5
    // frames, 100 of 100 gives 0, 99 of 100 gives ceil(0.04) = 1, 30 of 100 gives ceil(2.8) = 3
    // and 0 of 100 gives 4.
    const float fullness = std::clamp(1.0f - static_cast<float>(count) / static_cast<float>(maximum), 0.0f, 1.0f);
    return static_cast<int32_t>(std::ceil(static_cast<float>(frames - 1) * fullness));
}

void CKXGrapeVineyard::SetActive(bool active)
{
    // The comparison needs the old state, so it comes before the base call that passes on the new
    // one. Setting the state it already has keeps the grapes.
    if (active != IsActive()) {
        if (CKXBaseCrop* crop = GetCrop()) {
            crop->current = 0;
        }
    }
    IGameObject::SetActive(active);
}

void CKXGrapeVineyard::Update(float dt, float time)
{
    CKXLevel* level = GetLevel();
    const bool allowed = level != nullptr && level->GetEventFlag(ELevelEvent::ALLOW_VINEYARD_GROWTH) != 0;
    // Either the level flag or the active state lets grapes grow, but visibility is needed in both
    // cases. Otherwise the timer stands still and later resumes from where it was.
    if (IsVisible() && (allowed || IsActive())) {
        m_timer -= dt;
        if (m_timer < 0.0f) {
            if (CKXBaseCrop* crop = GetCrop()) {
                crop->current += CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_COUNT).intValue;
                // The maximum is read again with each portion and copied to the crop. A define of
                // 0 or below sets no cap here, and Draw then shows no berries because BerryFrame
                // returns -1.
                if (const int32_t most = CDef::Get(KXDef::VINEYARD_BERRY_MAX).intValue; most > 0) {
                    crop->maximum = most;
                    crop->current = std::min(crop->current, most);
                }
            }
            // The interval restarts in full and the overshoot is dropped, so one update adds at
            // most one portion however long dt is. An interval define of 1.5 minutes gives 90
            // seconds.
            m_timer = CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_MINUTE).floatValue * 60.0f;
        }
    }
    CGamePlaceObject::Update(dt, time);
}

void CKXGrapeVineyard::Start()
{
    m_timer = CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_MINUTE).floatValue * 60.0f;
    const int32_t most = CDef::Get(KXDef::VINEYARD_BERRY_MAX).intValue;
    if (CKXBaseCrop* crop = GetCrop()) {
        crop->maximum = most;
        crop->current = std::max(crop->current, 0);
        if (most > 0) {
            crop->current = std::min(crop->current, most);
        }
        const int32_t start = CDef::Get(KXDef::VINEYARD_BERRY_START_GAME).intValue;
        // With a maximum of 100, a start define of 120 gives 100 and one of 30 gives 30. A maximum
        // of 0 or below leaves the start value uncapped.
        crop->current = most > 0 && start >= most ? most : start;
    }
    PlaceObject* group = GetPlaceObject();
    // The search for the berries walks the group's children, so anything but a group has to be
    // refused first. The code below uses the pointers unchecked and relies on the exception
    // leaving the method.
    if (group == nullptr || group->GetObject() == nullptr || !group->GetObject()->IsGroup()) {
        Ostrel::ThrowException("Incompatible region type in '%s', GroupObject requested", NameOf(group));
    }
    PlaceObject* berry = nullptr;
    for (const PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
        // The first child whose name matches is taken; later ones are ignored.
        if (Ostrel::Graphics::PlaceFile::PlaceNamesMatch(member->m_name, "BERRY")) {
            berry = PlaceObject::ViewOf(member);
            break;
        }
    }
    if (berry == nullptr) {
        Ostrel::ThrowException("Can't find child object '%s' in Group '%s'", "BERRY", NameOf(group));
    }
    m_berryShape.Bind(berry);
    CropGrowth::MakeCropBalloon(*this, EFoodItem::FOOD_GRAPE, "000");
}

void CKXGrapeVineyard::Draw()
{
    CGamePlaceObject::Draw();
    // The berry shape is bound near the end of Start, so until then only the place object itself
    // appears. A blinking vineyard also shows no berries.
    if (!IsVisible() || GetFlicker() != nullptr || !m_berryShape.IsBound() || GetCrop() == nullptr) {
        return;
    }
    const int32_t frame = BerryFrame(GetCrop()->current, CDef::Get(KXDef::VINEYARD_BERRY_MAX).intValue,
                                     CropGrowth::FrameCountOf(m_berryShape.GetSprite()));
    if (frame < 0) {
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    CropGrowth::CameraOffset(GetLevel(), dx, dy);
    // The frame is set on every draw because the count may have changed since the last one through
    // growth or a reset.
    m_berryShape.SetFrame(frame);
    m_berryShape.Draw(1.0f, dx, dy);
}

bool CKXGrapeVineyard::OnMouseOver(bool dragging)
{
    // The balloon text is refreshed here, on hover, and not when the count changes, so the "000"
    // from Start is replaced the first time the mouse passes over.
    ShowCountText(*this);
    return IGameObject::OnMouseOver(dragging);
}

bool CKXGrapeVineyard::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    GivePattern(villager, EPatternID::PATTERN_VINEYARD_GRAPES);
    return true;
}

void CKXGrapeVineyard::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float timer = 0.0f;
    ChunkIO::SerializeFloat(archive, timer);
    chunk.Check(archive);
    // A timer that is NaN or positive infinity would never fall below 0, and growth would stop for
    // good. It is replaced by 0, which makes the next portion due almost at once.
    m_timer = std::isfinite(timer) ? timer : 0.0f;
}

// --- The base fruit tree -------------------------------------------------------------------------

CKXBaseFruitTree::CKXBaseFruitTree()
{
    SetHoverAble(true);
    InitCrops();
}

float CKXBaseFruitTree::GetGrowthTime() const
{
    return CDef::Get(KXDef::TREE_APPLES_GROWTH_TIME).time;
}

int32_t CKXBaseFruitTree::GetGrowIntervalCount() const
{
    return CDef::Get(KXDef::FR_TREE_GROWS_INTERVAL_COUNT).intValue;
}

void CKXBaseFruitTree::Update(float dt, float time)
{
    // GetGrowthTime is virtual, so a derived tree can change the pace without replacing Update.
    // Step works on the timer itself and tells when a piece is due; AddPiece gets the crop's own
    // maximum, which Start copies from m_maximum.
    if (CropGrowth::Step(m_timer, dt, GetGrowthTime(), m_maximum) && GetCrop() != nullptr) {
        GetCrop()->current = CropGrowth::AddPiece(GetCrop()->current, GetCrop()->maximum);
    }
    CGamePlaceObject::Update(dt, time);
}

void CKXBaseFruitTree::Start()
{
    if (CKXBaseCrop* crop = GetCrop()) {
        crop->maximum = m_maximum;
        // std::clamp requires that the upper bound is not below the lower, so a negative m_maximum
        // is raised to 0 and empties the tree. Unlike the vineyard, the tree keeps its count
        // within the range.
        crop->current = std::clamp(crop->current, 0, std::max(m_maximum, 0));
    }
    CropGrowth::MakeCropBalloon(*this, m_foodItem, "000");
}

bool CKXBaseFruitTree::OnMouseOver(bool dragging)
{
    ShowCountText(*this);
    return IGameObject::OnMouseOver(dragging);
}

bool CKXBaseFruitTree::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXBaseFruitTree::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_spare);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float spare = 0.0f;
    float timer = 0.0f;
    ChunkIO::SerializeFloat(archive, spare);
    ChunkIO::SerializeFloat(archive, timer);
    chunk.Check(archive);
    // The spare value is carried from load to save unchanged. Only the timer needs the finite
    // check, because growth depends on it.
    m_spare = spare;
    m_timer = std::isfinite(timer) ? timer : 0.0f;
}

// --- The apple and orange trees ------------------------------------------------------------------

CAppleTree::CAppleTree()
{
    SetHoverAble(true);
    SetGrowStrategy(
        MakeStrategy(this, EFoodItem::FOOD_APPLE, KXDef::TREE_APPLES_MAX_ON_TREE, KXDef::TREE_APPLES_GROWTH_TIME));
}

CStrategyOneSpriteGrow* CAppleTree::GetStrategy() const noexcept
{
    return OneSpriteOf(*this);
}

void CAppleTree::Draw()
{
    // The tree goes first so that the strategy's fruit lies over it. Unlike the corn bed, no
    // region or blink check holds the fruit back.
    CGamePlaceObject::Draw();
    if (CStrategyGrowBase* strategy = GetGrowStrategy()) {
        strategy->Draw();
    }
}

void CAppleTree::Start()
{
    if (CStrategyGrowBase* strategy = GetGrowStrategy()) {
        strategy->Start();
    }
}

bool CAppleTree::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Only the level's apple tree has a harvest pattern at its id + 71; another id would reach an
    // unrelated pattern.
    if (GetId() != APPLE_TREE_1) {
        static std::atomic<bool> s_reported{false};
        // The exchange returns the old value, so just one call sees false and logs. The flag is
        // shared by all apple trees, so a second tree with another unsuitable id is not reported.
        if (!s_reported.exchange(true)) {
            Ostrel::LogError("WARNING: the apple tree '%s' (id %d) has no harvest pattern", GetName().c_str(), GetId());
        }
        return true;
    }
    GivePattern(villager, GetId() + kApplePatternOffset);
    return true;
}

void CAppleTree::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

COrangeTree::COrangeTree()
{
    SetVisible(true);
    SetHoverAble(true);
    // The CAppleTree constructor has already installed a strategy with the apple values. The same
    // strategy is configured again here for oranges, and no second one is created.
    if (CStrategyOneSpriteGrow* strategy = GetStrategy()) {
        strategy->Configure(EFoodItem::FOOD_ORANGE, CDef::Get(KXDef::TREE_ORANGES_MAX_ON_TREE).intValue,
                            CDef::Get(KXDef::TREE_ORANGES_GROWTH_TIME).time);
    }
}

bool COrangeTree::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    SetFlagOnce(GetLevel(), ELevelEvent::HINT_ORANGE);
    // The pattern is fixed and does not depend on the tree's id, so the id check of
    // CAppleTree::UseByUnit is not needed and orange trees of any id can be harvested.
    GivePattern(villager, EPatternID::PATTERN_ORANGE_HARVEST_ANY);
    return true;
}

void COrangeTree::Serialize(Ostrel::CArchive& archive)
{
    CAppleTree::Serialize(archive);
    // The class has no kSaveChunkId of its own and inherits 0x0123, so an orange tree's record
    // ends with two empty chunks of the same id. Dropping either would shift everything read after
    // it in existing saves.
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// Registers IGameObject as the only base, whatever the C++ parent is, so T needs a default
// constructor and IGameObject among its bases.
template <typename T>
void RegisterTree(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace

void RegisterGradkaCornClass()
{
    RegisterTree<CGradkaCorn>("KXObjects::CGradkaCorn");
}

void RegisterGradkaSunflowerClass()
{
    RegisterTree<CKXGradkaSunflower>("KXObjects::CKXGradkaSunflower");
}

void RegisterGrapeVineyardClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXGrapeVineyard>("KXObjects::CKXGrapeVineyard");
    // The vineyard also registers CGamePlaceObject as a base, which RegisterTree does not do, so
    // it is spelled out here.
    RegisterBase<CKXGrapeVineyard, CGamePlaceObject>();
    RegisterBase<CKXGrapeVineyard, IGameObject>();
    AddDefaultConstructor<CKXGrapeVineyard>();
}

void RegisterBaseFruitTreeClass()
{
    RegisterTree<CKXBaseFruitTree>("KXObjects::CKXBaseFruitTree");
}

void RegisterAppleTreeClass()
{
    RegisterTree<CAppleTree>("KXObjects::CAppleTree");
}

void RegisterOrangeTreeClass()
{
    // Reflection learns of IGameObject as the base here, not of the C++ parent CAppleTree.
    RegisterTree<COrangeTree>("KXObjects::COrangeTree");
}

} // namespace KXObjects
