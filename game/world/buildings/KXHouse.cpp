/*
 * Gives each of the three houses its decoration upgrade, build volume and build pattern from one
 * table, looked up by object id. The base constructor sets a provisional volume, which Start
 * replaces with the one for the kind; UseByUnit later takes the pattern from the same row. Each
 * class level appends its own empty chunk to the save, so loading must go through the levels in
 * the same order as saving.
 */
#include "game/world/buildings/KXHouse.h"

#include <array>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

// The volume is held as a define key, not a number, so its value is looked up when Start runs.
struct SHouseKind {
    int32_t id;
    int32_t decoration;
    KXDef::EDefine volume;
    int32_t pattern;
};

constexpr std::array<SHouseKind, 3> kHouseKinds = {{
    {HOUSE_1, HOUSE_1_UP_DECOR, KXDef::BUILD_HOUSE_1_VOLUME, EPatternID::PATTERN_BUILD_HOUSE_1},
    {HOUSE_2, HOUSE_2_UP_DECOR, KXDef::BUILD_HOUSE_2_VOLUME, EPatternID::PATTERN_BUILD_HOUSE_2},
    {HOUSE_3, HOUSE_3_UP_DECOR, KXDef::BUILD_HOUSE_3_VOLUME, EPatternID::PATTERN_BUILD_HOUSE_3},
}};

// An id outside the table gives null, and the callers then do nothing: such a house keeps the
// constructor's volume, gets no decoration upgrade and hands out no build pattern.
const SHouseKind* FindKind(int32_t id) noexcept
{
    for (const SHouseKind& kind : kHouseKinds) {
        if (kind.id == id) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

// --- CKXBaseHouse --------------------------------------------------------------------------------

CKXBaseHouse::CKXBaseHouse()
{
    SetVisible(false);
    SetBuildVolume(CDef::Get(KXDef::BUILD_HOUSE_1_VOLUME).intValue);
    SetHoverAble(true);
}

void CKXBaseHouse::Update(float dt, float time)
{
    CKXBuilding::Update(dt, time);
}

bool CKXBaseHouse::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    const SHouseKind* kind = FindKind(GetId());
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    // IsUnderConstruction turns false once progress reaches 1, so villagers sent to a finished
    // house get no pattern.
    if (kind != nullptr && unit != nullptr && unit->GetRefCount() > 0 && IsUnderConstruction()) {
        unit->AssignPatternById(kind->pattern, 1, true);
    }
    return true;
}

void CKXBaseHouse::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    if (archive.IsWriting()) {
        // The chunk carries no data and serves as a marker. Loading checks its id, so a stream
        // that is out of step throws here instead of being misread further on.
        archive.BeginChunk(Ostrel::CFileChunk(kSaveChunkId, 0));
        archive.EndChunk();
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != kSaveChunkId) {
        Ostrel::ThrowException("%s", "");
    }
}

// --- CKXHouse ------------------------------------------------------------------------------------

void CKXHouse::Draw()
{
    CKXBuilding::Draw();
}

void CKXHouse::Start()
{
    const SHouseKind* kind = FindKind(GetId());
    if (kind == nullptr) {
        return;
    }
    const std::array<int32_t, 1> upgrades = {kind->decoration};
    CreateUpgradesManager(upgrades);
    SetBuildVolume(CDef::Get(kind->volume).intValue);
}

bool CKXHouse::OnMouseOver(bool dragging)
{
    // IsComplete is also true for a house with no build volume, so the begun and visible tests
    // keep one that has not been started on the normal hover path.
    if (IsConstructionBegun() && IsVisible() && IsComplete()) {
        return false;
    }
    return CKXBuilding::OnMouseOver(dragging);
}

void CKXHouse::Serialize(Ostrel::CArchive& archive)
{
    CKXBaseHouse::Serialize(archive);
    // Here kSaveChunkId is this class's own constant, which hides the base house's, so the two
    // markers stay distinct.
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

} // namespace KXObjects
