/*
 * Makes the hint snakes that run round pieces of the screen and decides which of them to draw.
 * Start turns the splines of two layout layers into twists, gives each one to the level and keeps
 * a reference in the manager's own list. DrawTwists walks that list, skips twists whose hint is
 * off or whose screen is closed, places the rest and lets them show their running effect. The draw
 * offset has to be set before DrawTwists, since every position is worked out from it anew on each
 * pass.
 */
#include "game/world/level/HintTwists.h"

#include <array>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/EnumName.h"
#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"

namespace PlaceFile = Ostrel::Graphics::PlaceFile;

namespace {

constexpr const char* kSnakeFile = "particles/hints.pfx";
constexpr const char* kSnakeEmitter = "HintSnake";

// Looks the file up by name in the manager of the application's graphics, so a missing file gives
// false where FindPlaceLayer would throw. A file that is found but has no references left counts
// as not loaded.
bool IsPlaceFileLoaded(const KXData::CKXData& data, const char* name)
{
    if (data.GetApplication() == nullptr) {
        return false;
    }
    const Ostrel::ref_ptr<PlaceFile::CPlaceFile> file =
        PlaceFile::GetPlaceFileManager(data.GetApplication()->GetDataGraphics())->Find(name);
    return file != nullptr && file->GetRefCount() > 0;
}

bool InRange(int32_t id, int32_t first, int32_t last) noexcept
{
    return id >= first && id <= last;
}

} // namespace

// --- One twist -----------------------------------------------------------------------------------

CKXMenuHintTwist::CKXMenuHintTwist()
{
    SetVisible(false);
    SetActive(false);
    SetHoverAble(false);
}

void CKXMenuHintTwist::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    // Not the placed object's reading: a twist is no map object and takes none of its flags.
    IGameObject::Init(level, nullptr, id);
    SetHintShape(placeObject);
    if (placeObject != nullptr) {
        SetName(placeObject->GetObject()->m_name);
        const PlaceSDK::CCustomPropertyValue* flag =
            placeObject->GetCustomPropertyValues().FindProperty("after_controls");
        // The property replaces the default of true only when it exists and is defined as a bool.
        // A missing one, or one of another type, leaves the twist drawn after the controls.
        if (flag != nullptr && flag->definition != nullptr && flag->definition->type == PlaceSDK::PropertyBool) {
            m_afterControls = flag->boolValue;
        }
    }
    SetBounds({});
}

void CKXMenuHintTwist::DrawOverlay()
{
    CKXLevel* level = GetLevel();
    // Effect id 0 means that no snake is running. A twist whose after_controls is false stops here
    // too, although DrawTwists has already given it a position.
    if (!m_afterControls || GetHintEffectId() == 0 || level == nullptr) {
        return;
    }
    level->GetGlintManager().StartEffectAt(static_cast<uint32_t>(GetHintEffectId()), false,
                                           static_cast<float>(m_drawX), static_cast<float>(m_drawY));
}

int32_t CKXMenuHintTwist::PlayHintEffect()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        // 0 is the value that DrawOverlay reads as no effect.
        return 0;
    }
    return static_cast<int32_t>(
        level->GetGlintManager().CreateEffect(kSnakeFile, kSnakeEmitter, CGameObjectTarget(), false, 0.0f));
}

// --- The manager ---------------------------------------------------------------------------------

CKXHintTwistManager::CKXHintTwistManager()
{
    SetVisible(false);
    SetHoverAble(false);
}

CKXHintTwistManager::~CKXHintTwistManager() = default;

void CKXHintTwistManager::Start()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || level->GetData() == nullptr) {
        return;
    }
    KXData::CKXData& data = *level->GetData();
    LoadTwists(data.FindPlaceLayer(kGameTwistsFile, kGameTwistsLayer));
    // The interior's layout is the interior screen's, whose set the program loads with its menus
    // and keeps while a game runs; a program without that screen has no interior twists.
    if (!IsPlaceFileLoaded(data, kInterierTwistsFile)) {
        Ostrel::LogMessage("CKXHintTwistManager::Start() : WARNING: '%s' is not loaded: no interior twists",
                           kInterierTwistsFile);
        return;
    }
    // The file check above only spares a program without the interior screen. Once the file counts
    // as loaded, a layer missing from it throws, as it does for the game layer.
    LoadTwists(data.FindPlaceLayer(kInterierTwistsFile, kInterierTwistsLayer));
}

void CKXHintTwistManager::OnShutdown()
{
    // Releases only the manager's references; the level's own objects are not touched here.
    m_twists.clear();
}

void CKXHintTwistManager::LoadTwists(PlaceFile::CPlaceLayer& layer)
{
    CKXLevel* level = GetLevel();
    for (const PlaceSDK::CPlaceObject* document : layer.m_layer->GetObjects()) {
        PlaceFile::CPlaceObject* object = PlaceFile::CPlaceObject::ViewOf(document);
        if (object == nullptr) {
            continue;
        }
        // The name is looked up before the spline test, so an object with an unknown name throws
        // even if it is no spline. Twists made before the throw stay in the list and in the level.
        const int32_t id = Ostrel::EnumName(GetLevelObjectIdNameMap(), document->m_name.c_str());
        // Without a spline the snake has no path to run along.
        if (document->GetKind() != PlaceSDK::PlaceObjectSpline || document->GetSplineMask() == nullptr) {
            Ostrel::LogError("CKXHintTwistManager::LoadTwists() : WARNING: twist '%s' is no spline; it is left out",
                             document->m_name.c_str());
            continue;
        }
        const Ostrel::ref_ptr<CKXMenuHintTwist> twist(new CKXMenuHintTwist());
        // Init comes first because AddObject refuses an id that is already taken and so needs the
        // twist's id. The twist joins the list last, so one that the level refuses is never drawn
        // by DrawTwists.
        twist->Init(level, object, id);
        twist->Start();
        if (level != nullptr) {
            level->AddObject(twist);
        }
        m_twists.push_back(twist);
    }
}

void CKXHintTwistManager::DrawTwists()
{
    const KXXMLScript::IScriptDesktop* desktop = GetHintDesktop(GetLevel());
    for (const Ostrel::ref_ptr<CKXMenuHintTwist>& twist : m_twists) {
        if (!twist->IsHintActive()) {
            continue;
        }
        const int32_t id = twist->GetId();
        if (!IsTwistScreenOpen(id, desktop)) {
            continue;
        }
        // With an offset of (100, 30), a twist in the money to task list range is drawn at y 30 -
        // 30 = 0, one in the rest of the game panel range at 30 + 30 = 60, and one outside both at
        // 30. The x is 100 for all three.
        twist->SetDrawPosition(m_offsetX, m_offsetY + GetTwistPanelShift(id, m_offsetY));
        twist->DrawOverlay();
    }
}

Ostrel::ref_ptr<CHintText> CKXHintTwistManager::CreateHintText(bool none)
{
    if (none) {
        return nullptr;
    }
    // The text gets the desktop found at this moment, which may be null; SetDesktop can replace it
    // later.
    return Ostrel::ref_ptr<CHintText>(new CHintText(GetLevel(), GetHintDesktop(GetLevel())));
}

// --- Helpers -------------------------------------------------------------------------------------

KXXMLScript::IScriptDesktop* GetHintDesktop(const CKXLevel* level)
{
    if (level == nullptr) {
        return nullptr;
    }
    if (level->GetScript() != nullptr && level->GetScript()->GetDesktop() != nullptr) {
        return level->GetScript()->GetDesktop();
    }
    // Without a script desktop the level's menu state stack serves, provided that it also
    // implements IScriptDesktop. The cast gives null when it does not, or when the level has no
    // stack.
    return dynamic_cast<KXXMLScript::IScriptDesktop*>(level->GetMenuStateStack());
}

int32_t GetTwistPanelShift(int32_t id, int32_t oy) noexcept
{
    // This range has to be tested first: an id that lies in both ranges must get -oy, and the test
    // below would give it +oy.
    if (InRange(id, HINT_TWIST_MONEY, HINT_TWIST_TASK_LIST)) {
        return -oy;
    }
    if (InRange(id, HINT_TWIST_GAME_PANEL_TOP_BEGIN_, HINT_TWIST_SKILL_0)) {
        return oy;
    }
    return 0;
}

bool IsTwistScreenOpen(int32_t id, const KXXMLScript::IScriptDesktop* desktop)
{
    // A null desktop counts as having no states, so market and interior twists stay hidden without
    // one, while the game panel's twists count as open.
    const auto has = [desktop](int32_t state) { return desktop != nullptr && desktop->HasMenuState(state); };
    if (InRange(id, HINT_MARKET_BTN_OK, HINT_MARKET_MARKET_SLOTS)) {
        return has(SHOW_MARKET_DLG);
    }
    if (InRange(id, HINT_TWIST_INTER_VITRAZH, HINT_TWIST_INTER_COINS_BOOK)) {
        return has(_SHOW_INTERIER_DLG_);
    }
    if (InRange(id, HINT_TWIST_GAME_PANEL_TOP_BEGIN_, HINT_TWIST_SKILL_0)) {
        static constexpr std::array<int32_t, 5> kCovering = {SHOW_MARKET_DLG, SHOW_INTERIER_DLG, _SHOW_INTERIER_DLG_,
                                                             SHOW_PAUSE_MENU_DLG, SHOW_HELP_DLG};
        // The test is reversed here: the game panel has no state of its own to look for, so its
        // twists show unless one of the covering screens is on the stack.
        return desktop == nullptr || !desktop->HasAnyMenuState(kCovering);
    }
    // Ids outside the three ranges depend on no screen and are drawn whenever their hint is
    // active.
    return true;
}

// --- Registration --------------------------------------------------------------------------------

namespace {

void RegisterHintTwistClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXMenuHintTwist>("CKXMenuHintTwist");
    RegisterBase<CKXMenuHintTwist, KXObjects::IGameObject>();
    AddDefaultConstructor<CKXMenuHintTwist>();
}

void RegisterHintTwistManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXHintTwistManager>("CKXHintTwistManager");
    RegisterBase<CKXHintTwistManager, KXObjects::IGameObject>();
    AddDefaultConstructor<CKXHintTwistManager>();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetHintTwistRegistrations()
{
    // Static because the returned span points into this table, which must outlive the call.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"CKXMenuHintTwist", &RegisterHintTwistClass},
        {"CKXHintTwistManager", &RegisterHintTwistManagerClass},
    };
    return kRows;
}
