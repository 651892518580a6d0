/*
 * Makes villagers fall sick from time to time, sooner the more trash the level counts. The object
 * itself stays invisible: while the level allows illness, Update runs m_countdown down and, once
 * it is below zero, tries one random villager. A new period is drawn only after someone has fallen
 * sick, and the countdown is saved so that a loaded game carries on from it.
 */
#include "game/world/buildings/KXIllness.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// The next period: a uniform point of [minimum, maximum), the minimum itself when the range is
// empty (or turned round).
float NextPeriod()
{
    const float minimum = CDef::Get(KXDef::ILLNESS_PERIOD_MIN).time;
    const float maximum = CDef::Get(KXDef::ILLNESS_PERIOD_MAX).time;
    // The negated test also catches a maximum that is not a number, which falls back to the
    // minimum.
    if (!(maximum > minimum)) {
        return minimum;
    }
    // The division is done in double because in float the largest draws would round up to exactly
    // 1. With a range of 60 to 180, a draw of 2147483648 gives u = 0.5 and a period of 120.
    const double u = static_cast<double>(Ostrel::GetRandomGenerator().Next()) / kTwoTo32;
    return static_cast<float>(minimum + u * (maximum - minimum));
}

} // namespace

CKXIllness::CKXIllness() : IGameObject(nullptr)
{
    SetVisible(false);
}

void CKXIllness::Update(float dt, float /*time*/)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || level->GetEventFlag(ELevelEvent::ALLOW_ILLNESS) == 0) {
        return;
    }
    const Ostrel::ref_ptr<CUserData> trash = level->GetUserData(kTrashCountSlot);
    // A missing or empty slot counts as no trash, which leaves the countdown at its plain speed.
    const int32_t count = trash != nullptr && trash->GetKind() != CUserData::kNone ? trash->GetInt() : 0;
    // Trash speeds up the clock instead of shortening the period: with 10 pieces and a define of
    // 0.05 the factor is 1.5, so a countdown of 60 is used up in 40.
    m_countdown -= (static_cast<float>(count) * CDef::Get(KXDef::ILLNESS_ONE_TRASH_INC_PRC).floatValue + 1.0f) * dt;
    if (!(m_countdown < 0.0f)) {
        return;
    }
    const Ostrel::ref_ptr<IGameObject> picked = level->GetRandomUnit();
    auto* villager = dynamic_cast<CKXUnit*>(picked.get());
    // Leaving here keeps the countdown below zero, so another random pick follows on each update
    // until it finds a villager old enough.
    if (villager == nullptr || villager->GetRefCount() <= 0 ||
        static_cast<float>(villager->GetAge()) < CDef::Get(KXDef::CHILD_CAN_WORK).floatValue) {
        return;
    }
    villager->SetSick(true);
    m_countdown = NextPeriod();
}

void CKXIllness::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        KXCommands::ChunkIO::BeginPlain(archive, kSaveChunkId);
        KXCommands::ChunkIO::SerializeFloat(archive, m_countdown);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kSaveChunkId);
    if (chunk.GetSize() < 4) {
        Ostrel::ThrowShortRead(4, chunk.GetSize());
    }
    // A negative value can be saved in normal play, when no suitable villager had been found yet;
    // it loads as 0, and the next update that takes time off it picks again.
    float countdown = 0.0f;
    KXCommands::ChunkIO::SerializeFloat(archive, countdown);
    // A damaged countdown starts over: the next update picks a villager.
    m_countdown = std::isfinite(countdown) && countdown >= 0.0f ? countdown : 0.0f;
}

void RegisterIllnessClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXIllness;
    InitClass<T>("KXObjects::CKXIllness");
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace KXObjects
