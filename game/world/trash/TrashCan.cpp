/*
 * Gives the trash can its behaviour: it can be hovered, a unit dropped on it is set to the
 * throwing-away pattern, and it saves as a draggable object plus one chunk of its own.
 */
#include "game/world/trash/TrashCan.h"

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

CKXTrashCan::CKXTrashCan()
{
    SetHoverAble(true);
}

// True even when the dropped object is not a unit; then nothing is assigned.
bool CKXTrashCan::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, 1, true);
    }
    return true;
}

void CKXTrashCan::Serialize(Ostrel::CArchive& archive)
{
    CKXDragableObj::Serialize(archive);
    // Follows the base record, and reading has to keep that order.
    const KXCommands::ChunkIO::CScoped chunk(archive, kSaveChunkId);
}

void RegisterTrashCanClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXTrashCan>("KXObjects::CKXTrashCan");
    RegisterBase<CKXTrashCan, CKXDragableObj>();
    RegisterBase<CKXTrashCan, CGamePlaceObject>();
    RegisterBase<CKXTrashCan, IGameObject>();
    AddDefaultConstructor<CKXTrashCan>();
}

} // namespace KXObjects
