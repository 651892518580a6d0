/*
 * Runs two dialogs: one takes in or renames a villager, the other reports a villager that has
 * left. In the first, OnShow settles which villager is shown, OnCommand steps through the
 * candidates if there are any, and OnHide makes the result final: it writes the name and, for an
 * arrival, brings the villager into the level and tells the script its id. The second selects its
 * villager in OnShow and marks it as reported in OnHide. OnDestroy lets go of whatever a dialog
 * still holds.
 */
#include "game/screens/NewUnitDlg.h"

#include <array>

#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sdk/base/Spline.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/script/ScriptValues.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace {

bool IsLiving(const Ostrel::CReferenced* object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

// A control that is not a CUnitImage is left alone. A null unit is passed on, which is how the
// dialogs clear the picture.
void ShowPicture(CBaseControl* control, CKXUnit* unit)
{
    if (auto* picture = dynamic_cast<CUnitImage*>(control)) {
        picture->SetUnit(unit);
    }
}

void SetVisible(CBaseControl* control, bool visible)
{
    control->ModifyStyle(Ostrel::Controls::StyleVisible, visible ? Ostrel::Controls::StyleVisible : 0u);
}

} // namespace

// Constructors and destructors are defined here because the header only forward-declares CKXUnit,
// while destroying the candidate vector releases references to it.
CNewUnitDlg::CNewUnitDlg() = default;
CNewUnitDlg::~CNewUnitDlg() = default;
CUnitGoOffDlg::CUnitGoOffDlg() = default;
CUnitGoOffDlg::~CUnitGoOffDlg() = default;

// --- The new-villager dialog ------------------------------------------------------------------------

void CNewUnitDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    for (const int32_t id : {ID_OK, ID_PICTURE, ID_NAME, ID_TITLE, ID_NEXT, ID_PREVIOUS}) {
        (void)GetChildByID(id);
    }
}

void CNewUnitDlg::SetUnit(Ostrel::CReferenced* unit)
{
    m_weakUnit = unit;
}

CKXUnit* CNewUnitDlg::GetCurrentUnit()
{
    // The weakly held unit goes before the candidates. If it is alive but not a CKXUnit, the
    // result is null and no candidate takes its place.
    if (Ostrel::CReferenced* unit = m_weakUnit.get()) {
        return dynamic_cast<CKXUnit*>(unit);
    }
    m_weakUnit.reset();
    // Covers the index of -1, used when nothing is offered, and an empty list, where
    // GenerateCandidates still leaves the index at 0.
    if (m_index >= 0 && m_index < static_cast<int32_t>(m_candidates.size())) {
        return m_candidates[static_cast<size_t>(m_index)].get();
    }
    return nullptr;
}

void CNewUnitDlg::GenerateCandidates()
{
    // Candidates of an earlier showing are shut down first; with the index at -1, a return for
    // want of a level leaves nothing to show.
    ShutdownCandidates(nullptr);
    m_index = -1;
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The low random bit picks the first gender and the flip below alternates it: a start of 1
    // gives 1, 0, 1, 0, 1, 0, so a full set has three of each.
    int32_t gender = static_cast<int32_t>(Ostrel::GetRandomGenerator().Next() & 1u);
    int32_t id = 0;
    for (int32_t made = 0; made < CANDIDATE_COUNT; ++made) {
        const ref_ptr<CKXUnit> candidate = level->SpawnUnit(id, nullptr, nullptr, CANDIDATE_AGE, gender);
        if (candidate == nullptr) {
            // SpawnUnit has said that every id is taken.
            break;
        }
        id = candidate->GetId();
        m_candidates.push_back(candidate);
        gender ^= 1;
        // Only the dialog knows the candidates: not updated, drawn or listed by the level.
        level->UnregisterObject(candidate.get());
    }
    m_index = 0;
}

void CNewUnitDlg::Refresh()
{
    CKXUnit* unit = GetCurrentUnit();
    ShowPicture(GetChildByID(ID_PICTURE), unit);
    // Without a living villager the picture is cleared, but the edit keeps its text and the focus
    // stays where it was.
    if (IsLiving(unit)) {
        CBaseControl* edit = GetChildByID(ID_NAME);
        edit->SetText(unit->GetName());
        if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
            manager->SetFocus(edit);
        }
    }
}

bool CNewUnitDlg::OnShow()
{
    const char* title = "DLG_NEWUNIT_UNIT_ARRIVE";
    bool offering = false;
    if (m_purpose == PURPOSE_ARRIVAL) {
        // A living unit means the script has already added the villager, so the arrival title
        // stays and the two step buttons are hidden.
        if (!m_weakUnit.IsAlive()) {
            m_weakUnit.reset();
            if (CKXLevel* level = GetLevel()) {
                level->PlayObjectSound(KXData::JING_NEW_UNIT_ARRIVED, nullptr);
            }
            GenerateCandidates();
            title = "DLG_NEWUNIT_CHOOSE_UNIT";
            offering = true;
        }
    } else if (m_purpose == PURPOSE_RENAME) {
        CKXLevel* level = GetLevel();
        auto* unit = dynamic_cast<KXObjects::IGameObject*>(m_weakUnit.get());
        if (level != nullptr && unit != nullptr) {
            level->SetCameraTarget(CGameObjectTarget(unit, 0, 0), 1);
        }
        title = "DLG_NEWUNIT_UNIT_RENAME";
    }
    GetChildByID(ID_TITLE)->SetText(CKXLocaleManager::GetInstance().GetString(title));
    SetVisible(GetChildByID(ID_NEXT), offering);
    SetVisible(GetChildByID(ID_PREVIOUS), offering);
    // Comes after GenerateCandidates, so that an offer opens with candidate 0 and its name in the
    // edit.
    Refresh();
    return true;
}

bool CNewUnitDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    switch (id) {
    case ID_OK:
        Hide();
        break;
    case ID_NEXT:
        if (IsOffering()) {
            m_index = (m_index + 1) % CANDIDATE_COUNT;
            Refresh();
        }
        break;
    case ID_PREVIOUS:
        if (IsOffering()) {
            // Stepping back from 0 gives 5. The case is split off because in C++ (0 - 1) % 6 is
            // -1, not 5.
            m_index = m_index <= 0 ? CANDIDATE_COUNT - 1 : m_index - 1;
            Refresh();
        }
        break;
    default:
        break;
    }
    return true;
}

bool CNewUnitDlg::OnKeyDown(int32_t key, int32_t /*flags*/)
{
    if (key != KEY_ENTER) {
        return false;
    }
    Hide();
    return true;
}

// Needs a level: it is used here unchecked, and OnHide calls this only after testing for one.
void CNewUnitDlg::PlaceArrival(CKXUnit& unit)
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level->GetLevelMap();
    Ostrel::Graphics::PlaceFile::CPlaceLayer* helper = map != nullptr ? map->FindLayer(ARRIVAL_LAYER) : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceObject* path = helper != nullptr ? helper->FindObject(ARRIVAL_PATH) : nullptr;
    PlaceSDK::CSplinePoints points;
    if (path != nullptr && path->GetObject()->GetKind() == PlaceSDK::PlaceObjectSpline) {
        path->GetWorldSpline(points);
    }
    // A missing map, layer or path, or an object that is no spline, leaves the points empty, so
    // this one test catches them all.
    if (points.points.size() < 2) {
        // The villager stays where the level made it.
        Ostrel::LogError("WARNING: new villager: no spline '%s' of two points in the map's layer '%s'", ARRIVAL_PATH,
                         ARRIVAL_LAYER);
        return;
    }
    const Ostrel::Geometry::CVector3& start = points.points[0].position;
    const Ostrel::Geometry::CVector3& end = points.points[1].position;
    unit.PlaceAt({start.x, start.y});
    unit.WalkTo(end.x, end.y);
}

// Empties the list but spares the kept villager its Shutdown, so the caller must hold its own
// reference to it. Null shuts down every candidate.
void CNewUnitDlg::ShutdownCandidates(const CKXUnit* keep)
{
    for (const ref_ptr<CKXUnit>& candidate : m_candidates) {
        if (candidate.get() != keep) {
            candidate->Shutdown();
        }
    }
    m_candidates.clear();
}

bool CNewUnitDlg::OnHide()
{
    CKXUnit* shown = GetCurrentUnit();
    // Held through the end: releasing the candidates may be the last reference.
    const ref_ptr<CKXUnit> unit(IsLiving(shown) ? shown : nullptr);
    if (unit != nullptr) {
        // The player's text as typed, empty included; it is never a format.
        unit->SetName(GetChildByID(ID_NAME)->GetText());
    }
    CKXLevel* level = GetLevel();
    // A rename is finished once the name is set: the villager is not moved or selected, and the
    // weak reference stays.
    if (m_purpose == PURPOSE_ARRIVAL && level != nullptr) {
        if (unit != nullptr) {
            // GetCurrentUnit returns the weakly held unit while that lives, so a different
            // villager here can only come from the candidates.
            const bool candidate = m_weakUnit.get() != unit.get();
            if (candidate) {
                // The id is renewed before the candidate joins the level. One spawned as 9 when 7
                // is the next free id becomes 7; a result of 0 keeps the 9.
                const int32_t id = level->GetUnitsList() != nullptr ? level->GetUnitsList()->NextFreeUnitId() : 0;
                if (id != 0 && id != unit->GetId()) {
                    unit->SetId(id);
                    unit->SetAssignedId(id);
                }
                level->AddObject(unit);
            }
            PlaceArrival(*unit);
            level->SelectUnit(unit);
            level->SetCameraTarget(CGameObjectTarget(unit.get(), 0, 0), 3);
        }
        CDefValue& lastUnit = CDef::Get(KXDef::G_LAST_UNIT_ID);
        // The script gets the final id, as any renumbering is done by now, or -1 when the dialog
        // closes without a villager.
        KXXMLScript::SetFromFloat(lastUnit, unit != nullptr ? static_cast<float>(unit->GetId()) : -1.0f);
        lastUnit.changed = true;
        // Runs after the chosen villager has joined the level. Clearing the reference and the
        // index as well lets the next arrival without a unit make a fresh offer.
        ShutdownCandidates(unit.get());
        m_weakUnit.reset();
        m_index = -1;
    }
    ShowPicture(GetChildByID(ID_PICTURE), nullptr);
    return CMenuDialog::OnHide();
}

bool CNewUnitDlg::OnDestroy()
{
    ShutdownCandidates(nullptr);
    m_weakUnit.reset();
    return CMenuDialog::OnDestroy();
}

// --- The leaving-villager dialog --------------------------------------------------------------------

void CUnitGoOffDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    for (const int32_t id : {ID_OK, ID_PICTURE, ID_TEXT}) {
        (void)GetChildByID(id);
    }
}

CKXUnit* CUnitGoOffDlg::GetLivingUnit() const
{
    auto* unit = dynamic_cast<CKXUnit*>(GetUnit());
    return IsLiving(unit) ? unit : nullptr;
}

bool CUnitGoOffDlg::OnShow()
{
    // Null if the villager is gone: the picture and the selection are then cleared and the jingle
    // still plays, but no text is set.
    CKXUnit* unit = GetLivingUnit();
    ShowPicture(GetChildByID(ID_PICTURE), unit);
    CKXLevel* level = GetLevel();
    if (level != nullptr) {
        level->SelectUnit(ref_ptr<KXObjects::IGameObject>(unit));
        level->PlayObjectSound(KXData::JING_UNIT_DIED, nullptr);
    }
    if (unit != nullptr) {
        const SUnitTextPerson person{unit->GetName(), unit->IsMale()};
        GetChildByID(ID_TEXT)->SetText(CKXLocaleManager::GetInstance().GetUnitText(TEXT_KEY, &person));
    }
    return true;
}

bool CUnitGoOffDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == ID_OK) {
        Hide();
    }
    return true;
}

bool CUnitGoOffDlg::OnHide()
{
    if (CKXUnit* unit = GetLivingUnit()) {
        // Must come before SelectNextUnit, which would otherwise still find this villager in the
        // list.
        unit->SetLostReported(true);
        CKXLevel* level = GetLevel();
        if (level != nullptr) {
            // The panel shows the last selected villager, which showing the report made this one.
            const bool shownOnPanel = level->GetActiveUnit().get() == unit;
            if (level->GetSelectedUnit().get() == unit) {
                level->SetSelectedUnitInternal(nullptr);
            }
            if (shownOnPanel) {
                // Reported, it is out of the list: the step lands on a villager who is still here.
                level->SelectNextUnit(1, true, false);
            }
        }
    }
    // Drops the dialog's hold on the villager, so this waits until the level no longer needs the
    // raw pointer above.
    SetUnit(nullptr);
    ShowPicture(GetChildByID(ID_PICTURE), nullptr);
    return CMenuDialog::OnHide();
}

bool CUnitGoOffDlg::OnDestroy()
{
    SetUnit(nullptr);
    return CMenuDialog::OnDestroy();
}

void RegisterNewUnitDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CNewUnitDlg>("KXMenu::CNewUnitDlg");
    RegisterBase<CNewUnitDlg, Ostrel::Controls::CDialog>();
    // A dialog built this way starts as an arrival with no unit and no candidates; SetPurpose and
    // SetUnit change that before it is shown.
    AddDefaultConstructor<CNewUnitDlg>();
}

void RegisterUnitGoOffDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CUnitGoOffDlg>("KXMenu::CUnitGoOffDlg");
    RegisterBase<CUnitGoOffDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CUnitGoOffDlg>();
}

} // namespace KXMenu
