/*
 * Takes a shop object through its research, from purchase to the effects of completion. Buying
 * sets the state to bought, and each update then compares the studied time in the object's
 * progress with its target. Once the target is reached and the level is free, the state becomes
 * done, the shop item is marked and the object sends itself a delayed telegram. That telegram runs
 * the kind's own hook first, then the shared sound and burst. The trophy and the chest differ in
 * the pattern they give a villager and in what their hook changes. The registration table for
 * these and related scenery classes closes the code.
 */
#include "game/world/decor/ScienceObject.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/Slider.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/decor/Figurines.h"
#include "game/world/decor/Fountain.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr const char* kDoneEffectFile = "particles/upgrade_buy.pfx";
constexpr const char* kDoneEffectName = "UpgradeBuy";

// The level holds completion back while it is not running or a dialog is open over it.
bool IsLevelHeld(CKXLevel& level)
{
    if (!level.IsRunning()) {
        return true;
    }
    KXMenu::IMenuStateStack* stack = level.GetMenuStateStack();
    // A level without a menu stack counts as having no dialog open, so research can still complete
    // there.
    return stack != nullptr && stack->IsInputBlocked();
}

// A null villager, or an object that is not a CKXUnit, fails the cast and gets no pattern. The
// callers return true either way.
void AssignPattern(const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(pattern, 1, true);
    }
}

} // namespace

void ShowViewState(CGamePlaceObject& object, int32_t state)
{
    object.SetCurrentState(state);
    // The state is set first because the sort line is read from the state now shown. A negative
    // sort line leaves the previous sort key in place, while 0 is a valid line and is applied.
    if (const CGameObjectState* shown = object.GetCurrentStatePtr(); shown != nullptr && shown->sortLine >= 0.0f) {
        object.SetSortKey(shown->sortLine);
    }
}

// --- The science object --------------------------------------------------------------------------

// The study adds to the progress; an object without one would take no study time.
CKXScienceObj::CKXScienceObj()
{
    SetHoverAble(true);
    // The progress has to be created before the next two lines, which write through GetProgress()
    // without a null test.
    CreateProgress();
    GetProgress()->current = 0.0f;
    GetProgress()->target = kDefaultResearchTime;
}

void CKXScienceObj::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CGamePlaceObject::Init(level, placeObject, id);
    if (const CShopBaseItem* item = GetShopItem()) {
        // Without a shop item both the member and the target keep the default of 30. With one, a
        // price of 40 and a factor of 1.5 would give 60. The member and the progress target are
        // set together because CompleteScience later copies the member into the progress.
        m_researchTime = static_cast<float>(item->techpoints) *
                         CDef::Get(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT).floatValue;
        GetProgress()->target = m_researchTime;
    }
}

float CKXScienceObj::GetStudiedShare() const noexcept
{
    const CObjectProgress* progress = GetProgress();
    if (progress == nullptr) {
        return 0.0f;
    }
    // A total of 0 has nothing to study: it counts as studied through, where done / total would
    // never reach 1.
    if (!(progress->target > 0.0f)) {
        // The negated test above also sends a NaN target here, where the comparison fails and the
        // share is 0. With both values at 0 the share is 1.
        return progress->current >= progress->target ? 1.0f : 0.0f;
    }
    // The share is not capped: 15 of 30 gives 0.5, but 33 of 30 gives 1.1, so Update clamps it
    // before moving the bar.
    return progress->current / progress->target;
}

void CKXScienceObj::Update(float dt, float time)
{
    CGamePlaceObject::Update(dt, time);
    CKXLevel* level = GetLevel();
    const CObjectProgress* progress = GetProgress();
    // Completion is polled, so a held level only postpones it: the studied time stays and the test
    // passes on a later update. The bought state keeps it to a single run, since CompleteScience
    // moves the state on. Doing this before the bar is handled hides the bar in the same update.
    if (IsVisible() && m_researchState == RESEARCH_BOUGHT && progress != nullptr &&
        progress->current >= progress->target && level != nullptr && !IsLevelHeld(*level)) {
        CompleteScience();
    }
    CTerraBtnPanel* bar = GetBarPanel().panel.get();
    if (bar == nullptr || bar->GetRefCount() <= 0) {
        return;
    }
    if (IsVisible() && m_researchState == RESEARCH_BOUGHT) {
        bar->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
        if (auto* value = dynamic_cast<Ostrel::Controls::CProgressBar*>(bar->FindChildByID(kProgressBarId))) {
            // std::clamp would pass a NaN through, and converting that to an integer below is
            // undefined, so NaN becomes 0 first.
            const float share = std::isnan(GetStudiedShare()) ? 0.0f : std::clamp(GetStudiedShare(), 0.0f, 1.0f);
            const double range = static_cast<double>(value->GetMaximum()) - value->GetMinimum();
            // The share is scaled to the bar's own range and rounded down. For a bar from 10 to
            // 110, a share of 0.456 gives 10 + 45 = 55.
            value->SetValue(static_cast<int32_t>(value->GetMinimum() + std::floor(range * share)));
        }
    } else {
        bar->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

// Needs an existing progress, which Update has tested before the call. Setting the time to the
// full amount drops any overshoot from the last study step. The state and the shop item's mark
// change at once, while the hook and the feedback wait for the telegram.
void CKXScienceObj::CompleteScience()
{
    GetProgress()->current = m_researchTime;
    SendTelegram(this, kResearchDoneTelegram, nullptr, kFeedbackDelay);
    m_researchState = RESEARCH_DONE;
    if (CShopBaseItem* item = GetShopItem()) {
        item->done = true;
    }
}

bool CKXScienceObj::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != kResearchDoneTelegram) {
        return CGamePlaceObject::HandleTelegram(telegram);
    }
    OnScienceDone();
    CKXLevel* level = GetLevel();
    // The hook above has run by now even without a level or a study time. An object with a study
    // time of 0 completes without sound or burst, because its progress meets the target as soon as
    // it is bought.
    if (m_researchTime > 0.0f && level != nullptr) {
        if (level->GetData() != nullptr) {
            level->GetData()->PlaySound(KXData::BUILD_COMPLETE);
        }
        int32_t x = 0;
        int32_t y = 0;
        GetCenterXY(x, y);
        try {
            level->GetGlintManager().CreateEffect(kDoneEffectFile, kDoneEffectName,
                                                  CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), true,
                                                  0.0f);
        } catch (const Ostrel::CException& exception) {
            // The research stands without its burst.
            Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
        }
    }
    return true;
}

void CKXScienceObj::OnBuy()
{
    // A repeated purchase returns before anything is touched, so it can neither restart finished
    // research nor run the base purchase step again.
    if (m_researchState == RESEARCH_BOUGHT || m_researchState == RESEARCH_DONE) {
        return;
    }
    IGameObject::OnBuy();
    if (m_researchState != RESEARCH_BOUGHT) {
        SetVisible(true);
        SetActive(true);
        SetHoverAble(true);
        m_researchState = RESEARCH_BOUGHT;
    }
}

bool CKXScienceObj::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXScienceObj::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    if (archive.IsWriting()) {
        archive.Write(&m_researchTime, sizeof(m_researchTime));
        archive.SerializeInt(m_researchState);
        return;
    }
    // A negative start means no chunk header could be read, so loading stops here instead of
    // taking the following bytes for the time and state.
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    // Both values go into locals in the order they were written, and the members are assigned only
    // after the state check. A stored state of 3 therefore throws with both members unchanged,
    // although the base record has already been loaded.
    const float researchTime = archive.ReadFloat();
    const int32_t state = archive.ReadInt32();
    if (state < RESEARCH_NONE || state > RESEARCH_DONE) {
        Ostrel::ThrowException("Science object '%s': research state %d is none of 0..2", GetName().c_str(), state);
    }
    m_researchTime = researchTime;
    m_researchState = state;
}

void CKXScienceObj::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // The task is only ever set to done here, never back. It can finish before the hook and the
    // burst, since the state changes when the telegram is sent, not when it arrives.
    if (task != nullptr && m_researchState == RESEARCH_DONE) {
        task->SetDone(true);
    }
}

// --- The trophy and the chest --------------------------------------------------------------------

bool CKXKubokScience::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    AssignPattern(villager, EPatternID::PATTERN_SCIENCE_KUBOK);
    return true;
}

void CKXKubokScience::OnScienceDone()
{
    SetActive(false);
}

void CKXChestObj::Start()
{
    if (GetCurrentState() != kClosedState) {
        SetCurrentState(kClosedState);
        // State 1 is the second view state, so an object with fewer than two only gets the number.
        // With two or more, ShowViewState also applies the closed state's sort line.
        if (GetStates().size() >= 2) {
            ShowViewState(*this, kClosedState);
        }
    }
}

bool CKXChestObj::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    AssignPattern(villager, EPatternID::PATTERN_SCIENCE_CHEST);
    return true;
}

void CKXChestObj::OnScienceDone()
{
    SetActive(false);
    // Unlike the trophy, the opened chest also stops reacting to hovering.
    SetHoverAble(false);
    if (GetCurrentState() != kOpenState) {
        ShowViewState(*this, kOpenState);
    }
    if (CKXLevel* level = GetLevel()) {
        // The figurine is looked up when the chest opens, and if the level has none with this id
        // the chest still opens.
        if (const Ostrel::ref_ptr<IGameObject> figurine = level->GetObjectByID(FIGURINE_3)) {
            figurine->SetVisible(true);
        }
    }
}

} // namespace KXObjects

// --- Registration --------------------------------------------------------------------------------

namespace KXObjects {

namespace {

// T needs a default constructor and IGameObject as a base. IGameObject is the only base
// registered, so reflection is not told here of the classes in between, such as CKXScienceObj for
// the chest.
template <typename T>
void RegisterResearchKind(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetResearchTypeRegistrations()
{
    // The array is static because the returned span only points into it. Building it registers
    // nothing: a class is registered when its row's function is called. Each class name stands
    // twice in a row, and the two spellings have to be kept the same.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXScienceObj", [] { RegisterResearchKind<CKXScienceObj>("KXObjects::CKXScienceObj"); }},
        {"KXObjects::CKXKubokScience", [] { RegisterResearchKind<CKXKubokScience>("KXObjects::CKXKubokScience"); }},
        {"KXObjects::CKXChestObj", [] { RegisterResearchKind<CKXChestObj>("KXObjects::CKXChestObj"); }},
        {"KXObjects::CKXGrassFigurine", [] { RegisterResearchKind<CKXGrassFigurine>("KXObjects::CKXGrassFigurine"); }},
        {"KXObjects::CKXFigurinePlace", [] { RegisterResearchKind<CKXFigurinePlace>("KXObjects::CKXFigurinePlace"); }},
        {"KXObjects::CKXSceneLayerAnim",
         [] { RegisterResearchKind<CKXSceneLayerAnim>("KXObjects::CKXSceneLayerAnim"); }},
        {"KXObjects::CKXFountain", [] { RegisterResearchKind<CKXFountain>("KXObjects::CKXFountain"); }},
        {"KXObjects::CKXWell", [] { RegisterResearchKind<CKXWell>("KXObjects::CKXWell"); }},
    };
    return kRows;
}

} // namespace KXObjects
