/*
 * Takes a building from bare site to finished house and handles its stage views, progress display,
 * upgrades and save record. Buying, activation or a telegram leads to BeginConstruction;
 * AddBuildWork then raises m_progress, and reaching 1 calls CompleteConstruction. In a running
 * level that sends the building a CONSTRUCTION_DONE telegram, whose handler calls OnBuilt and
 * tells the level's listener. m_progress, from 0 to 1, picks the stage, fills the bar and gives
 * the balloon its percentage, while m_constructionState tells whether work counts. Init creates
 * the stages and the balloon, and OnShutdown lets go of the upgrades and the balloon.
 */
#include "game/world/buildings/KXBuilding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/controls/Slider.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;
using CStageCurve = Ostrel::KeyFramer::CStepCurve<int32_t, float>;

constexpr const char* kCompleteEffectFile = "particles/upgrade_buy.pfx";
constexpr const char* kCompleteEffectName = "UpgradeBuy";
constexpr int kNumberedStages = 10;
constexpr int32_t kNoUpgrades = 0;

// A set pointer is not enough: an object with no references left is treated like null throughout
// this code.
bool IsAlive(const Ostrel::CReferenced* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// NaN needs its own case because std::clamp would hand it back unchanged: all its comparisons with
// NaN are false. Layout and save values both pass through here.
float Clamp01(float value) noexcept
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// A property of the right name but another type is treated as missing, so the caller reads only
// the value member that fits the type it asked for.
const PlaceSDK::CCustomPropertyValue* FindTypedProperty(PlaceObject* object, const char* name, int32_t type)
{
    PlaceSDK::CCustomPropertyValue* value = object->GetCustomPropertyValues().FindProperty(name);
    return value != nullptr && value->definition != nullptr && value->definition->type == type ? value : nullptr;
}

bool IsVisibleControl(const Ostrel::Controls::CBaseControl* control) noexcept
{
    return IsAlive(control) && control->HasStyle(Ostrel::Controls::StyleVisible);
}

} // namespace

CKXBuilding::CKXBuilding()
{
    SetVisible(false);
    SetHoverAble(true);
}

// The upgrade manager is OnShutdown's to delete: the level shuts every object down before it lets
// it go, and the upgrades must leave the level then, not whenever the last reference goes.
CKXBuilding::~CKXBuilding() = default;

KXBaloon::CSpriteBaloon* CKXBuilding::GetProgressBalloon() const noexcept
{
    return m_progressBalloon.get();
}

void CKXBuilding::AddToMiniMap(CMiniMapPainter& painter)
{
    // A building that needs no work gets its icon as soon as it is visible, whatever its
    // construction state says.
    SetMiniMapIconShown(painter, IsVisible() && (m_constructionState == STATE_BUILT || m_buildVolume == 0));
}

void CKXBuilding::SetProgress(float progress) noexcept
{
    m_progress = Clamp01(progress);
}

// --- Layout -------------------------------------------------------------------------------------

void CKXBuilding::UpdateBounds()
{
    CGamePlaceObject::UpdateBounds();
    if (m_upgrades == nullptr) {
        return;
    }
    const SObjectRect upgrades = m_upgrades->GetUpgradesRect();
    // An empty rectangle must not be merged: one at 0,0 would stretch the bounds to the map's
    // origin. Otherwise the union is taken, so 100..200 with upgrades at 180..260 gives 100..260.
    if (upgrades.right <= upgrades.left || upgrades.bottom <= upgrades.top) {
        return;
    }
    SObjectRect bounds = GetBounds();
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
        bounds = upgrades;
    } else {
        bounds.left = std::min(bounds.left, upgrades.left);
        bounds.top = std::min(bounds.top, upgrades.top);
        bounds.right = std::max(bounds.right, upgrades.right);
        bounds.bottom = std::max(bounds.bottom, upgrades.bottom);
    }
    SetBounds(bounds);
}

void CKXBuilding::Init(CKXLevel* level, PlaceObject* placeObject, int32_t id)
{
    CGamePlaceObject::Init(level, placeObject, id);
    if (placeObject != nullptr && placeObject->GetObject()->IsGroup()) {
        m_stageCount = 0;
        // Digit -1 tries the plain name, then 0 to 9 the numbered ones: prefix + BUILD, BUILD_0 up
        // to BUILD_9. Names the layout lacks are passed over, so a layout with BUILD_0, BUILD_1
        // and BUILD_2 has three stages.
        for (int digit = -1; digit < kNumberedStages; ++digit) {
            std::string name = m_layoutPrefix.c_str();
            name += digit < 0 ? std::string("BUILD") : "BUILD_" + std::to_string(digit);
            if (AddNamedState(placeObject, name.c_str())) {
                ++m_stageCount;
            }
        }
        if (m_stageCount > 0) {
            UpdateBounds();
        }
    }
    if (placeObject != nullptr) {
        if (const auto* volume = FindTypedProperty(placeObject, "BuildVolume", PlaceSDK::PropertyInt)) {
            if (volume->intValue < 0) {
                Ostrel::LogError("WARNING: '%s' has the build volume %d; it needs no work", GetName().c_str(),
                                 volume->intValue);
            }
            // A negative volume becomes 0, the value BeginConstruction completes at once without
            // any work.
            m_buildVolume = std::max(volume->intValue, 0);
        }
        if (const auto* progress = FindTypedProperty(placeObject, "BuildProgress", PlaceSDK::PropertyFloat)) {
            // This only stores a starting point; SetActive hands it to BeginConstruction when the
            // building is first activated.
            m_progress = Clamp01(progress->floatValue);
        }
    }
    if (const CGameObjectState* state = GetCurrentStatePtr()) {
        SetSortKey(state->sortLine);
    }

    Ostrel::Graphics::CSprite* icon = nullptr;
    if (level != nullptr && level->GetData() != nullptr) {
        try {
            icon = level->GetData()->GetProductIcon(EWish::WISH_TO_BUILD);
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("WARNING: '%s' has no build icon: %s", GetName().c_str(), exception.What());
        }
    }
    // The balloon is made even when no icon was found, so a missing picture costs the picture and
    // not the percentage.
    m_progressBalloon = new KXBaloon::CSpriteBaloon(level, icon, true);
    // Placeholder text, replaced by the real percentage when OnMouseOver runs on a building under
    // construction.
    m_progressBalloon->SetText("000");
    m_progressBalloon->SetWishFrame();

    const Ostrel::ref_ptr<IGameObject> parent = GetParent();
    // A child object looks under its parent's name, so an upgrade shares the materials object of
    // the building it belongs to. If the name is not in the map, m_materialsId keeps its value,
    // and 0 there means no materials.
    std::string materials = (IsAlive(parent.get()) ? parent->GetName() : GetName()).c_str();
    materials += "_MATER";
    int32_t materialsId = 0;
    if (GetLevelObjectIdNameMap().FindValue(materials.c_str(), materialsId)) {
        m_materialsId = materialsId;
    }
}

void CKXBuilding::CreateUpgradesManager(std::span<const int32_t> ids)
{
    m_upgrades = std::make_unique<CBuildingUpgradesManager>(this);
    m_upgrades->Init(ids);
}

// --- State --------------------------------------------------------------------------------------

bool CKXBuilding::IsActive() const
{
    // Setting a building active is therefore not enough: it still reads as inactive while it is
    // hidden or being built.
    return IGameObject::IsActive() && IsVisible() && IsComplete();
}

void CKXBuilding::SetActive(bool active)
{
    IGameObject::SetActive(active);
    // m_constructionBegun is set by BeginConstruction and saved, so activating the building again
    // does not start the work over.
    if (active && !m_constructionBegun) {
        BeginConstruction(m_progress);
    }
    const Ostrel::ref_ptr<IGameObject> parent = GetParent();
    auto* owner = IsAlive(parent.get()) ? dynamic_cast<CKXBuilding*>(parent.get()) : nullptr;
    if (owner == nullptr || owner->m_upgrades == nullptr) {
        return;
    }
    const int32_t index = owner->m_upgrades->IndexOf(Ostrel::ref_ptr<IGameObject>(this));
    // When this building is an upgrade, its owner's bought flag follows the active state. Only a
    // difference is passed on, and a negative index, for a child that is not in the owner's list,
    // is left alone.
    if (index >= 0 && owner->m_upgrades->GetUpgrades()[static_cast<size_t>(index)]->bBought != active) {
        owner->m_upgrades->SetUpgradeBought(index, active);
    }
}

void CKXBuilding::ShowMaterials(bool visible) const
{
    CKXLevel* level = GetLevel();
    IGameObject* materials = level != nullptr && m_materialsId != 0 ? level->FindObjectByID(m_materialsId) : nullptr;
    if (IsAlive(materials)) {
        materials->SetVisible(visible);
    }
}

void CKXBuilding::BeginConstruction(float progress)
{
    // A second call during construction must not throw away the progress made. A finished building
    // is not stopped here and would start again, which is why OnBuy has a check of its own.
    if (m_constructionState == STATE_BUILDING) {
        return;
    }
    m_constructionBegun = true;
    SetVisible(true);
    if (m_buildVolume > 0) {
        SetHoverAble(true);
    }
    m_progress = Clamp01(progress);
    // The state has to change before the call below. CompleteConstruction calls this method
    // whenever the state is not STATE_BUILDING, so otherwise the two would call each other without
    // end.
    m_constructionState = STATE_BUILDING;
    ShowMaterials(true);
    // Begun at full progress, a site would wait for work that can add nothing: it is built.
    if (m_buildVolume == 0 || m_progress >= 1.0f) {
        CompleteConstruction();
    }
}

void CKXBuilding::CompleteConstruction()
{
    if (m_constructionState != STATE_BUILDING) {
        // From any other state, full progress makes BeginConstruction enter STATE_BUILDING and
        // call this method again. That inner call does all the work and leaves STATE_BUILT, so the
        // outer one has only to return.
        BeginConstruction(1.0f);
        // Beginning a building with nothing left to build completes it already: once is enough.
        if (m_constructionState == STATE_BUILT) {
            return;
        }
    }
    SetHoverAble(true);
    CKXLevel* level = GetLevel();
    // While the level is not running nothing is sent, so the building becomes built without
    // OnBuilt, the camera move or the notice to the listener.
    if (level != nullptr && level->IsRunning()) {
        SendTelegram(this, ETelegramID::CONSTRUCTION_DONE, nullptr, -1.0f);
    }
    m_constructionState = STATE_BUILT;
    if (m_progressBalloon != nullptr) {
        m_progressBalloon->visible = false;
    }
    ShowMaterials(false);
    if (level != nullptr) {
        level->MarkWalkGridDirty();
    }
}

void CKXBuilding::AddBuildWork(const CKXUnit* unit)
{
    if (unit == nullptr) {
        return;
    }
    const float work = unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER);
    // Progress is a share of the volume: work 2 on a volume of 50 adds 0.04. A volume of 0 cannot
    // be divided by and counts as one full step.
    const float step = m_buildVolume > 0 ? work / static_cast<float>(m_buildVolume) : 1.0f;
    const float old = m_progress;
    // A step that is not a number is dropped, since adding it would spoil the progress for good.
    m_progress = std::isnan(step) ? old : old + step;
    // Passing the threshold within this step changes the view at once instead of waiting for the
    // next Draw.
    if (old < m_stageThreshold && m_stageThreshold < m_progress) {
        UpdateStageView();
    }
    if (m_constructionState == STATE_BUILDING) {
        // Comparing the old value with the new one makes each event fire in the step that crosses
        // its mark: 0.48 to 0.52 sends HALF_BUILT. One large step from 0.4 to 1.1 only completes
        // the building, and the halfway message is skipped.
        if (old < 1.0f && 1.0f <= m_progress) {
            CompleteConstruction();
        } else if (old < 0.5f && 0.5f <= m_progress) {
            SendTelegram(this, ETelegramID::HALF_BUILT, nullptr, kHalfBuiltDelay);
        }
    }
    // The sum may have run past 1, and the value is saved and shown as a fraction.
    m_progress = Clamp01(m_progress);
}

// --- Stages -------------------------------------------------------------------------------------

int32_t CKXBuilding::GetCurrentStage() const
{
    // A curve takes precedence over the even split below. The split cuts off the fraction: with
    // four stages, progress 0.5 gives 3 * 0.5 = 1.5, thus stage 1, and the last stage comes only
    // at full progress.
    if (IsAlive(m_stageCurve.get())) {
        return m_stageCurve->Evaluate(m_progress);
    }
    return static_cast<int32_t>(static_cast<float>(m_stageCount - 1) * m_progress);
}

void CKXBuilding::UpdateStageView()
{
    const auto count = static_cast<int64_t>(GetStates().size());
    // Stages and states run in opposite directions: with three states, stage 0 shows index 2 and
    // stage 2 shows index 0.
    int64_t index = count - 1 - GetCurrentStage();
    // With m_stageCount at 0, full progress gives stage -1 and an index equal to the count, which
    // is brought back to the last state. With no states at all the index becomes -1 and the next
    // test leaves.
    if (index >= count) {
        index = count - 1;
    }
    // Draw calls this every frame, so an unchanged index has to stop here, or the walk grid would
    // be marked dirty each time. A stage beyond the available states keeps the present view.
    if (index < 0 || index == GetCurrentState()) {
        return;
    }
    SetCurrentState(static_cast<int32_t>(index));
    SetSortKey(GetStates()[static_cast<size_t>(index)]->sortLine);
    MarkWalkGridDirty();
}

void CKXBuilding::SetStageCount(int32_t count)
{
    if (count < 1) {
        // With no stage the key loop would never reach the end of the curve.
        Ostrel::LogError("ERROR: '%s': %d construction stages; one is used", GetName().c_str(), count);
        count = 1;
    }
    m_stageCount = count;
    const Ostrel::ref_ptr<CStageCurve> curve(new CStageCurve);
    // Three stages give a step of 0.5 and the keys 0 to stage 0, 0.5 to stage 1 and 1 to stage 2.
    // A single stage divides by zero, which in floating point is infinity: x is cut to 1 after the
    // first key, and both keys hold stage 0.
    const float step = 1.0f / static_cast<float>(count - 1);
    float x = 0.0f;
    int32_t key = 0;
    do {
        curve->AddKey(x, key);
        x += step;
        if (x >= 1.0f) {
            x = 1.0f;
        }
        ++key;
    } while (x < 1.0f);
    // The loop ends before it writes a key at 1, so the final stage is added here, at exactly 1
    // whatever rounding did to x.
    curve->AddKey(1.0f, count - 1);
    m_stageCurve = curve;
}

void CKXBuilding::SetStageCurve(Ostrel::ref_ptr<CStageCurve> curve)
{
    // The last key's stage is the highest one: one more counts stage 0.
    if (curve != nullptr && curve->GetNumKeys() > 0) {
        // A last key of 4 means five stages. An empty or null curve leaves the count as it was,
        // and with a null one GetCurrentStage goes back to the even split.
        m_stageCount = curve->GetKeys().back().value + 1;
    }
    m_stageCurve = std::move(curve);
}

// --- Frame --------------------------------------------------------------------------------------

void CKXBuilding::Update(float dt, float time)
{
    if (m_upgrades != nullptr) {
        m_upgrades->Update(dt);
    }
    UpdateProgressBar();
    UpdateHighlight();
    CGamePlaceObject::Update(dt, time);
}

void CKXBuilding::UpdateProgressBar()
{
    CTerraBtnPanel* bar = GetBarPanel().panel.get();
    if (!IsAlive(bar)) {
        return;
    }
    if (!IsUnderConstruction()) {
        bar->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        return;
    }
    bar->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    if (auto* progress = dynamic_cast<Ostrel::Controls::CProgressBar*>(bar->FindChildByID(kProgressBarId))) {
        // The bar counts in its own range: the progress is the filled part of it.
        const double range = static_cast<double>(progress->GetMaximum()) - progress->GetMinimum();
        // A bar from 10 to 210 at progress 0.25 is set to 60. The range is computed in double, so
        // limits far apart cannot overflow an integer subtraction.
        progress->SetValue(static_cast<int32_t>(progress->GetMinimum() + std::floor(range * Clamp01(m_progress))));
    }
}

void CKXBuilding::UpdateHighlight()
{
    CKXLevel* level = GetLevel();
    // The highlight moves only while the buy panel is visible; otherwise it stays at its last
    // value, which Draw does not use then.
    if (level == nullptr || !IsVisibleControl(GetBuyPanel().panel.get())) {
        return;
    }
    const CTerraMenuDesktop* overlay = level->GetMapOverlay();
    const KXMenu::CTerraShopPopupDlg* popup = overlay != nullptr ? overlay->GetPopup() : nullptr;
    // The building is lit while the shop popup shows this very item and is not already fading out.
    // Item index 0 never matches, so a building without one stays dark.
    const bool offered = IsVisibleControl(popup) && GetShopItemIndex() != 0 &&
                         popup->GetItemId() == GetShopItemIndex() && !popup->HasLiveHideCurve();
    m_highlightTarget = offered ? kHighlightOn : 0.0f;
    m_highlightTime = offered ? kHighlightRiseSeconds : kHighlightFallSeconds;
    const float gap = m_highlightTarget - m_highlight;
    // The second test keeps a zero or vanishing duration from being divided by; the first ends the
    // movement once the target is practically reached.
    if (std::fabs(gap) > 0.001f && m_highlightTime > std::numeric_limits<float>::min()) {
        // The change depends on elapsed time, not on the number of frames: a 0.1 s frame against a
        // duration of 0.5 s moves it by 0.2. The limits below stop it from overshooting.
        const float move = level->GetLastFrameStep() / m_highlightTime;
        m_highlight = gap > 0.0f ? std::min(m_highlight + move, m_highlightTarget)
                                 : std::max(m_highlight - move, m_highlightTarget);
    }
}

void CKXBuilding::Draw()
{
    SetDrawHidden(true);
    float alpha = 1.0f;
    if (const Ostrel::ref_ptr<CKXObjectFlicker> flicker = GetFlicker();
        IsAlive(flicker.get()) && flicker->GetCurve() != nullptr) {
        alpha = flicker->GetValue();
        // A flicker this faint draws nothing, and this return comes first, so it wins even over
        // the buy panel's highlight.
        if (alpha <= 0.005f) {
            return;
        }
    }
    if (IsVisibleControl(GetBuyPanel().panel.get())) {
        alpha = m_highlightInverted ? 1.0f - m_highlight : m_highlight;
    }
    SetAlpha(alpha);
    // The stage is chosen at drawing time, so progress that came from a load or SetProgress shows
    // without those having to refresh the view.
    UpdateStageView();
    CGamePlaceObject::Draw();
}

// --- Messages -----------------------------------------------------------------------------------

bool CKXBuilding::IsPlayerIdle() const
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || !level->IsCameraResting()) {
        return false;
    }
    const KXMenu::IMenuStateStack* stack = level->GetMenuStateStack();
    // Without a menu stack no menu can be open, so that counts as idle.
    return stack == nullptr ||
           (!stack->HasAnyMenuState(MODAL_MENU_STATES) && !stack->HasAnyMenuState(BUSY_MENU_STATES));
}

bool CKXBuilding::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    CKXLevel* level = GetLevel();
    switch (telegram->GetId()) {
    case ETelegramID::CONSTRUCTION_DONE:
        // The handler sets progress and state itself, so the message finishes the building even
        // when it did not come from CompleteConstruction.
        m_progress = 1.0f;
        m_constructionState = STATE_BUILT;
        OnBuilt();
        if (level != nullptr) {
            level->MarkWalkGridDirty();
        }
        // Buildings that need no work finish without camera, sound or notice. For the rest,
        // camera, sound and burst wait on an idle player, while the listener is told in either
        // case.
        if (m_buildVolume > 0 && level != nullptr) {
            if (IsPlayerIdle()) {
                int32_t x = 0;
                int32_t y = 0;
                GetCenterXY(x, y);
                const CGameObjectTarget centre(static_cast<float>(x), static_cast<float>(y));
                level->SetCameraTarget(centre, CKXLevel::CAMERA_GO_TO_LOCKED);
                if (level->GetData() != nullptr) {
                    level->GetData()->PlaySound(KXData::BUILD_COMPLETE);
                }
                try {
                    level->GetGlintManager().CreateEffect(kCompleteEffectFile, kCompleteEffectName, centre, true, 0.0f);
                } catch (const Ostrel::CException& exception) {
                    // The building stands without its burst.
                    Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
                }
            }
            if (IGameObject* listener = level->GetTelegramListenerPtr()) {
                SendTelegram(listener, ETelegramID::CONSTRUCTION_DONE, nullptr, 0.0f);
            }
        }
        return true;
    case ETelegramID::HALF_BUILT:
        // From half built on, the site takes its place in the walk grid, before the building is
        // done.
        if (level != nullptr) {
            level->AddObjectToWalkGrid(this);
        }
        return true;
    case ETelegramID::CONSTRUCTION_BEGIN:
        BeginConstruction(0.0f);
        return true;
    case ETelegramID::NEW_GAME:
        // A visible building without work is finished when a new game begins; the base class still
        // gets the message afterwards.
        if (m_buildVolume == 0 && IsVisible()) {
            CompleteConstruction();
        }
        return CGamePlaceObject::HandleTelegram(telegram);
    default:
        return CGamePlaceObject::HandleTelegram(telegram);
    }
}

void CKXBuilding::OnBuy()
{
    // Without this check, buying a built building again would reset it to an empty site through
    // BeginConstruction(0).
    if (m_constructionState >= STATE_BUILDING) {
        return;
    }
    IGameObject::OnBuy();
    BeginConstruction(0.0f);
}

// --- Walk grid, mouse ---------------------------------------------------------------------------

void CKXBuilding::MarkPathBlocks(void* walkGrid)
{
    // Stage and bounds are brought up to date first, so the base class marks its blocks from the
    // present look and not from the one last drawn.
    UpdateStageView();
    UpdateBounds();
    CGamePlaceObject::MarkPathBlocks(walkGrid);
    if (m_upgrades == nullptr) {
        return;
    }
    for (const std::unique_ptr<CBuildingUpgradesManager::StUpgrade>& upgrade : m_upgrades->GetUpgrades()) {
        // Upgrades not yet bought take no room on the walk grid.
        if (upgrade->bBought && IsAlive(upgrade->pObject.get())) {
            upgrade->pObject->MarkPathBlocks(walkGrid);
        }
    }
}

bool CKXBuilding::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (m_upgrades != nullptr && level != nullptr) {
        m_upgrades->UpdateHover(level->GetMouseMapX(), level->GetMouseMapY(), dragging);
    }
    if (!IsUnderConstruction()) {
        return CGamePlaceObject::OnMouseOver(dragging);
    }
    if (m_progressBalloon != nullptr) {
        char text[16];
        // Rounding down keeps 99.6 percent at "99%", so the balloon does not claim 100 before the
        // work is done.
        std::snprintf(text, sizeof text, "%i%%", static_cast<int>(std::floor(m_progress * 100.0f)));
        m_progressBalloon->SetText(text);
    }
    // While this event flag is set, pointing at a site is enough to finish it.
    if (level != nullptr && level->GetEventFlag(ELevelEvent::CHEAT_BUILD_COMPLETE) != 0) {
        CompleteConstruction();
    }
    ShowHoverBalloon(Ostrel::ref_ptr<CBaseBaloon>(m_progressBalloon.get()), dragging);
    return true;
}

void CKXBuilding::OnMouseLeave()
{
    if (m_upgrades != nullptr) {
        m_upgrades->ClearHover();
    }
    if (IsAlive(m_progressBalloon.get())) {
        Balloons::Hide(GetLevel(), m_progressBalloon.get());
    }
    IGameObject::OnMouseLeave();
}

bool CKXBuilding::HitTest(int32_t x, int32_t y) const
{
    return CGamePlaceObject::HitTest(x, y);
}

int32_t CKXBuilding::GetHoverId() const
{
    if (m_upgrades != nullptr) {
        // An upgrade under the mouse answers before the building itself; zero or less means none
        // is hovered.
        const int32_t id = m_upgrades->GetHoveredUpgradeId();
        if (id > 0) {
            return id;
        }
    }
    return CGamePlaceObject::GetHoverId();
}

// --- Save, shutdown -----------------------------------------------------------------------------

void CKXBuilding::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    if (archive.IsWriting()) {
        Ostrel::CFileChunk chunk(kSaveChunkId, 0);
        archive.BeginChunk(chunk);
        archive.Write(&m_progress, 4);
        archive.SerializeInt(m_constructionState);
        const uint8_t begun = m_constructionBegun ? 1 : 0;
        archive.Write(&begun, 1);
        archive.SerializeInt(m_buildVolume);
        if (m_upgrades != nullptr) {
            m_upgrades->Serialize(archive);
        } else {
            // Without a manager a single zero takes the place of the upgrade block, so the reader
            // without one always has an integer to take.
            archive.SerializeIntValue(kNoUpgrades);
        }
        archive.EndChunk();
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, kSaveChunkId)) {
        Ostrel::ThrowException("%s", "");
    }
    archive.RequireBytes(chunk.GetSize());
    // The building's own fields go into locals and are stored only after the chunk check, so a
    // record that runs too long throws before they change.
    const float progress = archive.ReadFloat();
    const int32_t state = archive.ReadInt32();
    bool begun = false;
    archive.ReadBool(begun);
    const int32_t volume = archive.ReadInt32();
    if (m_upgrades != nullptr) {
        m_upgrades->Serialize(archive);
    } else {
        archive.ReadInt32();
    }
    if (archive.Tell() > chunk.GetEnd()) {
        Ostrel::ThrowException("CKXBuilding: the record runs past its chunk");
    }
    // A save made with or without upgrades where the layout now differs must not shift every
    // later field: the next record starts where this chunk ends.
    archive.SeekTo(static_cast<int>(chunk.GetEnd()));
    // Only the progress is forced into range here. The stage view is not part of this record; Draw
    // works it out again from the progress.
    m_progress = Clamp01(progress);
    m_constructionState = state;
    m_constructionBegun = begun;
    m_buildVolume = volume;
    if (const CGameObjectState* current = GetCurrentStatePtr()) {
        SetSortKey(current->sortLine);
    }
}

void CKXBuilding::OnShutdown()
{
    // An upgrade and its owner hold each other: the one shut down first lets go.
    if (dynamic_cast<CKXBuilding*>(GetParent().get()) != nullptr) {
        SetParent(nullptr);
    }
    m_upgrades.reset();
    // After this the building has no balloon, which is why the hover and completion code tests for
    // one.
    if (IsAlive(m_progressBalloon.get())) {
        m_progressBalloon->Reset();
    }
    m_progressBalloon = nullptr;
}

bool HoldsTrash(const CKXLevel* level, int32_t trashId)
{
    // A null level, an unknown id, an object without references and an inactive one all count as
    // no trash. Otherwise the object needs a counter with something remaining: one that has run
    // down to 0 is empty.
    const IGameObject* trash = level != nullptr ? level->FindObjectByID(trashId) : nullptr;
    if (trash == nullptr || trash->GetRefCount() <= 0 || !trash->IsActive()) {
        return false;
    }
    return trash->GetCounter() != nullptr && trash->GetCounter()->remaining > 0.0f;
}

} // namespace KXObjects
