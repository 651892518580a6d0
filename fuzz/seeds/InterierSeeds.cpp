// Seeds of the interior's save reader: records of the fixture's room written by the room itself:
// as a new game has it, and after purchases, found coins and stained-glass pieces.
#include "fuzz/interier_save_entry.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

bool WriteInterierSaveSeeds(const CFolder& folder)
{
    OstrelFuzz::CInterierFixture fixture;
    if (!fixture.IsReady()) {
        return false;
    }
    const Ostrel::ref_ptr<CKXInterierPart> room = fixture.MakeRoom();
    const CBytes fresh = OstrelFuzz::BuildInterierSave(*room);
    room->SetItemVisible(EInterierItemID::CLOCK, true);
    room->SetItemVisible(EInterierItemID::BASE, false);
    room->GetCollection(EInterierItemID::COINS)->MarkFound(2);
    room->GetCollection(EInterierItemID::COLLECTIONS)->MarkFound(0);
    if (auto* glass = dynamic_cast<KXInterier::CInterVitrazh*>(room->GetItem(EInterierItemID::VITRAZH))) {
        glass->SetHuntStarted(true);
        glass->SetPieceCount(7);
    }
    const CBytes played = OstrelFuzz::BuildInterierSave(*room);
    return SaveSeed(folder, "new_room.sav", fresh) && SaveSeed(folder, "played_room.sav", played);
}

} // namespace FuzzSeeds
