#include "game/app/GamePart.h"

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "game/app/GameDesktop.h"
#include "game/app/GameLevelScreen.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/GameScreenControls.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/TaskListCtrl.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int kLoadStepCount = 3;

} // namespace

void CKXGamePart::CGameDelayedLoader::LoadItem(int index)
{
    if (index == 0) {
        m_part->CreateLevel();
    } else if (index >= 1 && index <= kLoadStepCount && m_part->GetLevel() != nullptr) {
        m_part->GetLevel()->Load(index - 1);
    }
}

CKXGamePart::CKXGamePart(CKXEngine* engine) : CKXPart(engine) {}

CKXGamePart::~CKXGamePart()
{
    Deactivate();
    m_desktop = nullptr;
    m_menusLayout = nullptr;
}

KXData::CKXData* CKXGamePart::GetData()
{
    return m_gameData.get();
}

Ostrel::ref_ptr<KXData::CKXData> CKXGamePart::MakeGameData()
{
    return Ostrel::ref_ptr<KXData::CKXData>(new KXData::CKXGameData(GetApplication()));
}

Ostrel::Graphics::CGraphics* CKXGamePart::GetGraphics() const
{
    return GetEngine() != nullptr ? GetEngine()->GetGraphics() : nullptr;
}

Ostrel::Controls::CControlsManager* CKXGamePart::GetControlsManager() const
{
    return GetEngine() != nullptr ? GetEngine()->GetControlsManager() : nullptr;
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXGamePart::GetParentDesktop() const
{
    return GetEngine() != nullptr ? Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>(GetEngine()->GetDesktop()) : nullptr;
}

void CKXGamePart::CreateData()
{
    m_gameData = MakeGameData();
    m_gameData->Load();
}

std::unique_ptr<CKXLevel> CKXGamePart::MakeLevel(KXData::CKXData* data, SRenderOffset* renderOffset)
{
    return std::make_unique<CKXLevel>(GetEngine(), data, renderOffset);
}

void CKXGamePart::CreateLevel()
{
    if (m_gameData == nullptr) {
        Ostrel::ThrowException("The game screen has no resource set to build its level from");
    }
    m_menusLayout = m_gameData->GetPlaceFileManager()->GetPlaceFile(MENUS_PLACE_FILE);
    ResetReceiptTable();
    OpenDefineFile();
    RegisterAllPatterns();
    m_level = MakeLevel(m_gameData.get(), &m_renderOffset);
    // The level reads keys and raises the final comic through plain functions: it lies below the
    // application and the screen engine.
    m_level->SetDebugKeys(g_Application != nullptr && g_Application->IsKeysOn());
    m_level->SetKeyProbe([](int32_t scanCode) {
        return g_Application != nullptr && g_Application->GetInput().GetKeyboard().IsKeyDown(scanCode);
    });
    m_level->SetScreenStateRequest([](CKXLevel& level, int state) {
        if (CKXEngine* engine = level.GetEngine()) {
            engine->RequestState(state);
        }
    });
    m_level->SetCurrentTaskProbe([](CKXLevel& level) {
        CKXGameDesktop* desktop = level.GetDesktop();
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> top = desktop != nullptr ? desktop->GetTopPanel() : nullptr;
        const auto* tasks = top != nullptr ? dynamic_cast<KXMenu::CKXTaskListCtrl*>(top->FindChildByID(3013)) : nullptr;
        return tasks != nullptr ? tasks->GetCurrentIndex() : 0;
    });
    m_level->SetAutosaveFailedNotice([](CKXLevel& level) {
        if (CKXGameDesktop* desktop = level.GetDesktop()) {
            desktop->AskAfterFailedSave(SCREEN_STATE_NONE);
        }
    });
    m_level->SetFinalComicRequest([](CKXLevel& level) {
        CKXEngine* engine = level.GetEngine();
        if (engine != nullptr && engine->GetState() != SCREEN_STATE_FINAL_COMIC) {
            engine->RequestStateWithFade(SCREEN_STATE_FINAL_COMIC);
        }
    });
    // The level plays its music at the current profile's music volume.
    if (g_Application != nullptr && g_Application->GetCurrentProfile() != nullptr) {
        m_level->SetMusicVolume(g_Application->GetCurrentProfile()->GetFirstVolume());
    }
    m_level->SetUnitArrivedHandler([](CKXLevel& level, CKXUnit* unit) {
        CKXGameDesktop* desktop = level.GetDesktop();
        if (desktop == nullptr) {
            return;
        }
        if (auto* dialog = dynamic_cast<KXMenu::CNewUnitDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_NEW_UNIT))) {
            dialog->SetUnit(unit);
        }
        const int32_t top = static_cast<int32_t>(desktop->GetMenuStates().size());
        if (desktop->PushMenuState(SHOW_UNIT_ARRIVE_DLG)) {
            desktop->ApplyMenuStates(top);
        }
    });
    m_desktop = new CKXGameDesktop();
    m_desktop->SetEngine(GetEngine());
    {
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> common = GetParentDesktop();
        m_desktop->CreateDesktop(GetControlsManager(), common.get(), 0);
    }
    m_desktop->CreateDialogs(m_level.get(), m_gameData.get());
    m_level->SetDesktop(m_desktop.get());
    m_levelScreen = std::make_unique<CGameLevelScreen>(GetEngine(), m_desktop.get());
    m_level->SetScreen(m_levelScreen.get());
}

void CKXGamePart::Activate()
{
    if (m_gameData == nullptr) {
        CreateData();
    }
    if (m_desktop == nullptr) {
        // No loading loop ran: build the level here, and load it too, since the engine starts or
        // loads a game on it next.
        CreateLevel();
        for (int step = 0; step < kLoadStepCount; ++step) {
            m_level->Load(step);
        }
    }
    m_desktop->Show();
    if (!IsActive()) {
        SetActiveFlag(true);
        OnActiveChanged(true);
    }
}

bool CKXGamePart::Update(float step, float time)
{
    if (m_level != nullptr) {
        // The desktop's modal menus hold the world's input.
        m_level->SetMenuLock(m_desktop != nullptr && m_desktop->HoldsWorldInput());
        m_level->Update(step, time);
    }
    return true;
}

void CKXGamePart::Render()
{
    Ostrel::Graphics::CGraphics* graphics = GetGraphics();
    if (m_level == nullptr || graphics == nullptr) {
        return;
    }
    const Ostrel::CMatrix23 saved = graphics->GetTransform();
    Ostrel::CMatrix23 shifted = saved;
    shifted.m[0][2] += m_renderOffset.x;
    shifted.m[1][2] += m_renderOffset.y;
    graphics->SetTransform(shifted);
    // The level picture is opaque.
    graphics->RequestSwitch(Ostrel::Graphics::SwitchAlphaBlend, false);
    if (graphics->IsGraphicsCreated()) {
        graphics->ApplyRenderStates(true);
    }
    m_level->Render();
    m_level->DrawOverlays();
    graphics->SetTransform(saved);
}

void CKXGamePart::RenderOverlay()
{
    if (m_level == nullptr) {
        return;
    }
    m_level->RenderOverlay();
    if (Ostrel::Graphics::CGraphics* graphics = GetGraphics()) {
        m_level->GetRain().DrawFlash(*graphics);
    }
}

void CKXGamePart::Deactivate()
{
    m_level.reset();
    m_levelScreen.reset();
    if (m_desktop != nullptr) {
        m_desktop->Destroy();
        m_desktop = nullptr;
    }
    CPatternRegistry::Instance().Clear();
    m_gameData = nullptr;
}

void CKXGamePart::SetDesktopVisible(bool visible)
{
    if (m_desktop != nullptr) {
        m_desktop->ModifyStyle(Ostrel::Controls::StyleVisible, visible ? Ostrel::Controls::StyleVisible : 0u);
    }
}

void CKXGamePart::OnActiveChanged(bool active)
{
    SetDesktopVisible(active);
}

void CKXGamePart::OnVisibleChanged(bool visible)
{
    SetDesktopVisible(visible);
}

void CKXGamePart::OnMouseEnter()
{
    if (m_levelScreen != nullptr) {
        m_levelScreen->SetMouseInside(true);
    }
    if (m_level != nullptr) {
        m_level->SetMouseMovement(0, 0);
    }
}

void CKXGamePart::OnMouseLeave()
{
    if (m_levelScreen != nullptr) {
        m_levelScreen->SetMouseInside(false);
    }
}

void CKXGamePart::OnResize(int width, int height)
{
    if (m_level != nullptr) {
        m_level->OnResize(width, height);
    }
}

void CKXGamePart::OnSuspend()
{
    if (m_level != nullptr && !m_level->SaveGame() && m_level->IsRunning()) {
        Ostrel::LogError("WARNING: The game could not be saved as the system suspends");
    }
}

void CKXGamePart::AddDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders)
{
    loaders.emplace_back(new CGameDelayedLoader(this));
}

void CKXGamePart::StartNewGame()
{
    if (m_level != nullptr) {
        m_level->StartNewGame();
    }
}

bool CKXGamePart::LoadGame()
{
    return m_level != nullptr && m_level->LoadGame();
}

bool CKXGamePart::LoadBackupInPlace()
{
    return m_level != nullptr && m_level->LoadBackupInPlace();
}

KXSaveFiles::ERestoreResult CKXGamePart::RestoreBackupSave()
{
    return m_level != nullptr ? m_level->RestoreBackupSave() : KXSaveFiles::ERestoreResult::NoWholeBackup;
}

bool CKXGamePart::HoldsPartlyReadSave() const
{
    return m_level != nullptr && m_level->HoldsPartlyReadSave();
}

void CKXGamePart::TellSaveRecovery(ESaveRecovery recovery)
{
    if (m_desktop != nullptr) {
        m_desktop->TellSaveRecovery(recovery);
    }
}

Ostrel::ref_ptr<CKXGameDesktop> CKXGamePart::GetGameDesktop() const
{
    return m_desktop;
}

Ostrel::ref_ptr<CKXPart> MakeGamePart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXGamePart(engine));
}
