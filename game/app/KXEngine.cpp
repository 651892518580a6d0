#include "game/app/KXEngine.h"

#include <algorithm>
#include <utility>

#include "engine/app/AppServices.h"
#include "engine/app/FrameRenderer.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/app/InterierPart.h"
#include "game/app/KXDesktop.h"
#include "game/app/KXGameApplication.h"
#include "game/app/PartFactories.h"
#include "game/app/PartLoading.h"
#include "game/app/ScreenFill.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/menu/FontRegistry.h"

namespace {

// Keyboard codes of the debug keys.
constexpr int kKeyLeftShift = 42;
constexpr int kKeyR = 19;
constexpr int kKeyE = 18;
constexpr int kKeyM = 50;

struct SWindowSize {
    int width;
    int height;
};
constexpr SWindowSize kDebugWindowSizes[] = {{1024, 768}, {1280, 720}, {1366, 800},
                                             {1280, 768}, {1280, 800}, {1366, 768}};

// A set copy that keeps the original's files loaded while its part is recreated.
std::unique_ptr<KXData::CKXData> KeepCopyOf(CKXPart* part)
{
    KXData::CKXData* data = part != nullptr ? part->GetData() : nullptr;
    return data != nullptr ? std::make_unique<KXData::CKXData>(*data) : nullptr;
}

} // namespace

CKXEngine::CKXEngine(CKXGameApplication* application) : m_application(application)
{
    KXData::ClearDataCache();
}

CKXEngine::~CKXEngine()
{
    Shutdown();
}

bool CKXEngine::Setup()
{
    m_application->UpdateCursor();

    m_builderModifier = new CCtrlBuilderModifyer();
    if (Ostrel::Controls::CControlsBuilder* builder = m_application->GetControlsBuilder()) {
        builder->SetModifier(m_builderModifier.get());
    }

    m_application->CheckScreenSize();
    OnResize(ScreenWidth, ScreenHeight);

    if (CKXPart* loading = CreatePart(EScreenSlot::Loading)) {
        loading->Activate();
    }

    m_commonData = std::make_unique<KXData::CKXCommonData>(m_application);
    KXData::g_DeclareOnly = true;
    m_commonData->Load();
    KXData::g_DeclareOnly = false;
    KXData::g_CommonData = m_commonData.get();
    m_builderModifier->SetCommonData(m_commonData.get());

    Ostrel::Controls::CControlsManager* manager = GetControlsManager();
    GiveSymbolFont(manager);

    Ostrel::ref_ptr<CKXDesktop> desktop(new CKXDesktop());
    desktop->CreateDesktop(manager, manager != nullptr ? manager->GetRootDesktop() : nullptr, 0);
    m_commonDesktop = std::move(desktop);

    RequestState(SCREEN_STATE_BRAND_SPLASH);
    ProcessStateSwitch();

    m_fader.SetDuration(FADE_DURATION);
    return true;
}

void CKXEngine::GiveSymbolFont(Ostrel::Controls::CControlsManager* manager)
{
    if (manager == nullptr || m_commonData == nullptr) {
        return;
    }
    // The controls' caption, scroll, check and radio marks; data without the font leaves the
    // controls their frames alone.
    try {
        manager->SetSymbolFont(m_commonData->AddFont(SYMBOL_FONT).get());
    } catch (const Ostrel::CException& error) {
        Ostrel::LogMessage("The controls draw no symbols: %s", error.GetMessage().c_str());
    }
}

void CKXEngine::Update(float step, float time)
{
    if (m_fader.IsActive() && m_frameCounter > BLACK_FRAMES && m_fader.Advance(step) &&
        m_fader.GetTarget() != SCREEN_STATE_NONE) {
        RequestState(m_fader.GetTarget());
    }

    ProcessStateSwitch();
    UpdateMouseState();

    if (m_frameCounter > BLACK_FRAMES) {
        for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
            // A part's update may change the slots: each is looked up afresh and held meanwhile.
            const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot);
            if (part == nullptr || !part->m_active || m_application->IsPaused()) {
                continue;
            }
            ++part->m_frameCounter;
            if (part->m_frameCounter > PART_WARMUP_FRAMES && !part->Update(step, time)) {
                RequestState(SCREEN_STATE_NONE);
            }
        }
    }

    UpdateDebugKeys();

    m_cursor.Advance(step);
}

void CKXEngine::UpdateDebugKeys()
{
    Ostrel::CKeyboardState& keys = m_application->GetInput().GetKeyboard();
    if (m_application->IsKeysOn() && keys.IsKeyDown(kKeyLeftShift) && keys.WasKeyPressed(kKeyR)) {
        m_application->ReportUsedResources();
    }
    if (keys.IsKeyDown(kKeyE) && keys.WasKeyPressed(kKeyM)) {
        m_debugSizeIndex = (m_debugSizeIndex + 1) % std::size(kDebugWindowSizes);
        if (Ostrel::IFrameRenderer* renderer = m_application->GetRenderer()) {
            Ostrel::CDisplayMode mode = renderer->GetDisplayMode();
            mode.gameWidth = kDebugWindowSizes[m_debugSizeIndex].width;
            mode.gameHeight = kDebugWindowSizes[m_debugSizeIndex].height;
            renderer->ChangeVideoMode(mode);
        }
    }
}

void CKXEngine::Render()
{
    ++m_frameCounter;
    Ostrel::Graphics::CGraphics* graphics = GetGraphics();
    // A window larger than the canvas keeps what an earlier frame left where this frame draws
    // nothing (a help's backdrop, a veil, the map before it scrolled away): every frame starts black.
    if (graphics != nullptr) {
        ClearScreen(*graphics, 0.0f, 0.0f, 0.0f);
    }
    if (m_frameCounter <= BLACK_FRAMES) {
        return;
    }

    int drawn = 0;
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot);
        if (part != nullptr && part->m_active && part->m_visible && part->m_frameCounter > PART_WARMUP_FRAMES) {
            part->Render();
            ++drawn;
        }
    }
    if (drawn > 0) {
        if (Ostrel::Controls::CControlsManager* manager = GetControlsManager()) {
            manager->Render();
        }
    }
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot);
        if (part != nullptr && part->m_active && part->m_visible) {
            part->RenderOverlay();
        }
    }

    if (m_fader.IsActive()) {
        const uint32_t veil = m_fader.OverlayColour();
        if (graphics != nullptr) {
            FillScreenRect(*graphics, ScreenWidth, ScreenHeight, veil);
        }
        if (m_application->IsHardwareCursor()) {
            m_application->SetHardwareCursor(false);
            m_application->UpdateCursor();
        }
    } else if (drawn > 0) {
        DrawCursor();
    }
}

void CKXEngine::RequestState(int state)
{
    if (m_slots.Request(state)) {
        m_fader.Cancel();
    }
}

void CKXEngine::RequestStateWithFade(int state)
{
    if (state == m_slots.GetState() || state == m_fader.GetTarget()) {
        return;
    }
    m_fader.FadeOutTo(state);
}

void CKXEngine::ReturnToPreviousState(int state)
{
    if (m_slots.ReturnFrom(state)) {
        m_fader.Cancel();
    }
}

void CKXEngine::ProcessStateSwitch()
{
    if (!m_slots.IsSwitchPending()) {
        return;
    }
    m_frameCounter = 0;
    const int previous = m_slots.GetPreviousState();
    const int next = m_slots.GetState();
    LeaveState(previous, next);
    m_slots.EndSwitch();
    EnterState(next, previous);
}

void CKXEngine::LeaveState(int previous, int next)
{
    const bool intoGame = next == SCREEN_STATE_NEW_GAME || next == SCREEN_STATE_CONTINUE;
    switch (previous) {
    case SCREEN_STATE_INTERIOR:
        SetCursorMode(CURSOR_MODE_NONE);
        if (intoGame) {
            // The interior part stays for the game desktop to show it again.
            if (auto* interior = dynamic_cast<CKXInterierPart*>(GetPart(EScreenSlot::Interior))) {
                interior->SetActive(false);
            } else {
                SetPartActive(EScreenSlot::Interior, false);
            }
        } else {
            DestroyPart(EScreenSlot::Interior);
        }
        break;
    case SCREEN_STATE_NEW_GAME:
    case SCREEN_STATE_CONTINUE:
        if (next != SCREEN_STATE_INTERIOR) {
            // The hammer is drawn from the game's layouts, which go with the game: a strike under
            // way must not hold the cursor past them.
            m_cursor.EndStrike();
            SetCursorMode(CURSOR_MODE_NONE);
            DestroyPart(EScreenSlot::Game);
            DestroyPart(EScreenSlot::Interior);
        }
        break;
    case SCREEN_STATE_MAIN_MENU:
        SetCursorMode(CURSOR_MODE_NONE);
        if (next == SCREEN_STATE_INTRO_COMIC) {
            if (CKXPart* menu = GetPart(EScreenSlot::MainMenu)) {
                menu->ReleaseResources();
            }
        } else {
            DestroyPart(EScreenSlot::MainMenu);
        }
        break;
    case SCREEN_STATE_INTRO_COMIC:
        SetCursorMode(CURSOR_MODE_NONE);
        DestroyPart(EScreenSlot::IntroComic);
        DestroyPart(EScreenSlot::MainMenu);
        break;
    case SCREEN_STATE_FINAL_COMIC:
        SetCursorMode(CURSOR_MODE_NONE);
        DestroyPart(EScreenSlot::FinalComic);
        break;
    case SCREEN_STATE_BRAND_SPLASH:
        DestroyPart(EScreenSlot::BrandSplash);
        break;
    default:
        break;
    }
}

void CKXEngine::EnterState(int state, int previous)
{
    switch (state) {
    case SCREEN_STATE_INTERIOR:
        SetCursorMode(CURSOR_MODE_ARROW);
        SetPartActive(EScreenSlot::Interior, true);
        break;
    case SCREEN_STATE_NEW_GAME:
    case SCREEN_STATE_CONTINUE:
        if (previous == SCREEN_STATE_INTERIOR) {
            SetPartVisible(EScreenSlot::Game, true);
        } else {
            EnterGame(state);
        }
        break;
    case SCREEN_STATE_MAIN_MENU:
        CreateMainMenuParts();
        for (const EScreenSlot slot : {EScreenSlot::Interior, EScreenSlot::Help, EScreenSlot::MainMenu}) {
            if (CKXPart* part = GetPart(slot)) {
                part->Activate();
            }
        }
        m_fader.SetColour(0xFF000000u);
        StartFadeIn();
        SetCursorMode(CURSOR_MODE_ARROW);
        break;
    case SCREEN_STATE_INTRO_COMIC:
    case SCREEN_STATE_FINAL_COMIC: {
        const EScreenSlot slot =
            state == SCREEN_STATE_INTRO_COMIC ? EScreenSlot::IntroComic : EScreenSlot::FinalComic;
        CKXPart* part = GetPart(slot);
        if (part == nullptr) {
            part = CreatePart(slot);
        }
        if (part != nullptr) {
            part->Activate();
        }
        if (state == SCREEN_STATE_FINAL_COMIC) {
            SetCursorMode(CURSOR_MODE_ARROW);
        }
        StartFadeIn();
        break;
    }
    case SCREEN_STATE_BRAND_SPLASH: {
        KXData::g_DeclareOnly = true;
        if (GetPart(EScreenSlot::BrandSplash) == nullptr) {
            CreatePart(EScreenSlot::BrandSplash);
        }
        LoadPart(EScreenSlot::BrandSplash, true);
        // The loading loop of the main menu's parts loads the splash's set too.
        CreateMainMenuParts();
        if (CKXPart* splash = GetPart(EScreenSlot::BrandSplash)) {
            splash->Activate();
        }
        StartFadeIn();
        break;
    }
    case SCREEN_STATE_QUIT:
        m_application->RequestQuit();
        break;
    default:
        break;
    }
}

void CKXEngine::EnterGame(int state)
{
    // Interior and help come back new; the temporary copies keep their files loaded meanwhile, so
    // the loading loop below loads nothing of theirs twice.
    for (const EScreenSlot slot : {EScreenSlot::Interior, EScreenSlot::Help}) {
        std::unique_ptr<KXData::CKXData> kept;
        if (CKXPart* old = GetPart(slot)) {
            kept = KeepCopyOf(old);
            DestroyPart(slot);
        }
        if (CKXPart* part = CreatePart(slot)) {
            LoadPart(slot, true);
            part->Activate();
        }
    }

    if (GetPart(EScreenSlot::Game) == nullptr) {
        CreatePart(EScreenSlot::Game);
    }
    LoadPart(EScreenSlot::Game, false);
    CKXPart* game = GetPart(EScreenSlot::Game);
    if (game == nullptr) {
        return;
    }
    game->Activate();
    IKXGameLevelStart* level = dynamic_cast<IKXGameLevelStart*>(game);

    if (state == SCREEN_STATE_NEW_GAME) {
        if (level != nullptr) {
            level->StartNewGame();
        }
        StartFadeIn();
        SetCursorMode(CURSOR_MODE_ARROW);
        return;
    }

    const bool fromBackup = m_continueFromBackup;
    m_continueFromBackup = false;
    if (level == nullptr || (fromBackup ? level->LoadBackupInPlace() : level->LoadGame())) {
        // The re-entered continue loaded the backup.
        if (m_continueReentered && level != nullptr) {
            level->TellSaveRecovery(ESaveRecovery::FromBackup);
        }
        m_continueReentered = false;
        StartFadeIn();
        SetCursorMode(CURSOR_MODE_ARROW);
        return;
    }
    // The backup is tried once per continue: a restored save that fails again starts a new game
    // instead of restoring and re-entering without end.
    const KXSaveFiles::ERestoreResult restore =
        m_continueReentered ? KXSaveFiles::ERestoreResult::NoWholeBackup : level->RestoreBackupSave();
    if (restore == KXSaveFiles::ERestoreResult::NoWholeBackup && level->HoldsPartlyReadSave()) {
        // No whole copy is left: the game screen stays with what could be read until the player
        // chooses it or a new game.
        m_continueReentered = false;
        level->TellSaveRecovery(ESaveRecovery::PartlyRead);
        StartFadeIn();
        SetCursorMode(CURSOR_MODE_ARROW);
        return;
    }
    std::unique_ptr<KXData::CKXData> keptGame = KeepCopyOf(game);
    std::unique_ptr<KXData::CKXData> keptInterior = KeepCopyOf(GetPart(EScreenSlot::Interior));
    if (restore != KXSaveFiles::ERestoreResult::NoWholeBackup) {
        m_continueReentered = true;
        m_continueFromBackup = restore == KXSaveFiles::ERestoreResult::ReadInPlace;
        RequestState(SCREEN_STATE_NEW_GAME);
        RequestState(SCREEN_STATE_CONTINUE);
        ProcessStateSwitch();
    } else {
        m_continueReentered = false;
        RequestState(SCREEN_STATE_NEW_GAME);
        ProcessStateSwitch();
        if (auto* fresh = dynamic_cast<IKXGameLevelStart*>(GetPart(EScreenSlot::Game))) {
            fresh->TellSaveRecovery(ESaveRecovery::NewGame);
        }
    }
    m_continueReentered = false;
    m_continueFromBackup = false;
}

void CKXEngine::LoadPart(int slot, bool keepQueued)
{
    CKXPart* part = GetPart(slot);
    if (part != nullptr) {
        KXData::g_DeclareOnly = true;
        part->CreateData();
        KXData::g_DeclareOnly = false;
        const KXData::CKXData* data = part->GetData();
        if (data != nullptr && data->IsDelayed()) {
            m_pendingLoads.push_back(slot);
        }
    }
    if (!keepQueued) {
        if (CPartLoading* loading = GetLoadingPart()) {
            loading->SetFadeAlpha(1.0f);
        }
        RunLoadingLoop(m_application);
    }
}

void CKXEngine::CreateMainMenuParts()
{
    if (GetPart(EScreenSlot::MainMenu) != nullptr) {
        return;
    }
    for (const EScreenSlot slot : {EScreenSlot::Interior, EScreenSlot::Help}) {
        if (GetPart(slot) == nullptr && CreatePart(slot) != nullptr) {
            LoadPart(slot, true);
        }
    }
    CreatePart(EScreenSlot::MainMenu);
    LoadPart(EScreenSlot::MainMenu, false);
}

void CKXEngine::EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders)
{
    CPartLoading* loading = GetLoadingPart();
    if (loading != nullptr) {
        loaders.insert(loaders.begin(), Ostrel::ref_ptr<Ostrel::IDelayedLoader>(
                                            new CLoadingFader(loading, CLoadingFader::DURATION, true)));
    }
    // A part's loaders may queue nothing new; the list is taken before any runs.
    const std::vector<int> pending = std::exchange(m_pendingLoads, {});
    for (const int slot : pending) {
        if (CKXPart* part = GetPart(slot)) {
            part->AddDelayedLoaders(loaders);
        }
    }
    if (loading != nullptr) {
        loaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(
            new CLoadingFader(loading, CLoadingFader::DURATION, false)));
    }
}

CPartLoading* CKXEngine::GetLoadingPart() const noexcept
{
    return dynamic_cast<CPartLoading*>(m_slots.Get(EScreenSlot::Loading));
}

void CKXEngine::OnResize(int width, int height)
{
    if (Ostrel::Controls::CControlsManager* manager = GetControlsManager()) {
        if (Ostrel::Controls::CBaseControl* root = manager->GetRootDesktop()) {
            const Ostrel::Controls::CRect rect{width / 2 - 512, height / 2 - 382, width / 2 + 512, height / 2 + 383};
            if (root->GetWindowRect() != rect) {
                root->SetRect(rect);
            }
        }
    }
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        if (const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot)) {
            part->OnResize(width, height);
        }
    }
}

void CKXEngine::UpdateMouseState()
{
    const Ostrel::CMouseState& mouse = m_application->GetInput().GetMouse();
    m_previousX = m_mouseX;
    m_previousY = m_mouseY;
    m_mouseX = mouse.GetX();
    m_mouseY = mouse.GetY();
    // No movement is reported on a press.
    if (mouse.WasPressed(0)) {
        m_previousX = m_mouseX;
        m_previousY = m_mouseY;
    }
}

void CKXEngine::OnMouseEnter()
{
    UpdateMouseState();
    m_previousX = m_mouseX;
    m_previousY = m_mouseY;
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        if (const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot)) {
            part->OnMouseEnter();
        }
    }
}

void CKXEngine::OnMouseLeave()
{
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        if (const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot)) {
            part->OnMouseLeave();
        }
    }
}

void CKXEngine::OnSuspend()
{
    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        const Ostrel::ref_ptr<CKXPart> part = m_slots.Hold(slot);
        if (part != nullptr && part->m_active) {
            part->OnSuspend();
        }
    }
}

Ostrel::ref_ptr<CKXDesktop> CKXEngine::GetDesktop() const
{
    return m_commonDesktop;
}

Ostrel::Graphics::CGraphics* CKXEngine::GetGraphics() const
{
    const Ostrel::IFrameRenderer* renderer = m_application->GetRenderer();
    return renderer != nullptr ? renderer->GetGraphics() : nullptr;
}

Ostrel::Controls::CControlsManager* CKXEngine::GetControlsManager() const
{
    Ostrel::IFrameControls* controls = m_application->GetControls();
    return controls != nullptr ? controls->GetManager() : nullptr;
}

void CKXEngine::DrawCursor()
{
    const CKXConfigFile* config = m_application->GetConfigFile();
    const CScreenCursor::SFrame frame = m_cursor.Frame(config == nullptr || config->IsDrawnCursor());
    const bool hardware = frame.show == CScreenCursor::SFrame::EShow::System;
    switch (frame.show) {
    case CScreenCursor::SFrame::EShow::Nothing:
        break;
    case CScreenCursor::SFrame::EShow::Hammer:
        DrawHammer();
        break;
    case CScreenCursor::SFrame::EShow::Sprite:
        DrawCursorSprite(frame.sprite.name, frame.sprite.hotSpotX, frame.sprite.hotSpotY);
        break;
    case CScreenCursor::SFrame::EShow::System:
        m_application->SetSystemCursorKind(frame.sprite.systemKind);
        break;
    }
    if (hardware != m_application->IsHardwareCursor()) {
        m_application->SetHardwareCursor(hardware);
        m_application->UpdateCursor();
    }
}

void CKXEngine::DrawHammer()
{
    if (m_commonData == nullptr) {
        return;
    }
    Ostrel::Graphics::PlaceFile::CPlaceFile* place = m_commonData->GetPlaceFile(HAMMER_PLACE_FILE);
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = place->GetLayer(HAMMER_LAYER);
    if (m_cursor.IsStriking() && !place->Animate(HAMMER_SCENE, m_cursor.GetHammerTimer())) {
        m_cursor.EndStrike();
    }
    layer->Draw(static_cast<float>(m_mouseX), static_cast<float>(m_mouseY), 1.0f);
}

void CKXEngine::DrawCursorSprite(const char* name, int hotSpotX, int hotSpotY)
{
    Ostrel::Graphics::CGraphics* graphics = GetGraphics();
    if (graphics == nullptr || m_commonData == nullptr) {
        return;
    }
    // The cursor's sprite carries no blend flags of its own, so it draws with the renderer's current
    // blending: switched on here in the way dirty-rectangle tracking records too, since a plain
    // switch request is not part of a tracked frame and the arrow would keep the blending of the
    // quad drawn before it.
    graphics->SetNormalAlphaBlend();
    Ostrel::Graphics::CSprite* sprite = m_commonData->GetSprFile(CURSOR_SPRITE_FILE)->GetSprite(name, true);
    sprite->DrawAt(static_cast<float>(m_mouseX - hotSpotX), static_cast<float>(m_mouseY - hotSpotY));
}

void CKXEngine::ClearSharedCaches()
{
    KXData::ClearDataCache();
    KXMenu::ClearFontCache();
}

void CKXEngine::Shutdown()
{
    if (m_slots.GetState() != SCREEN_STATE_NONE) {
        RequestState(SCREEN_STATE_NONE);
        ProcessStateSwitch();
    }

    if (m_builderModifier != nullptr) {
        if (Ostrel::Controls::CControlsBuilder* builder = m_application->GetControlsBuilder();
            builder != nullptr && builder->GetModifier() == m_builderModifier.get()) {
            builder->SetModifier(nullptr);
        }
        m_builderModifier = nullptr;
    }

    for (int slot = 0; slot < SCREEN_SLOT_COUNT; ++slot) {
        DestroyPart(slot);
    }

    if (m_commonDesktop != nullptr) {
        m_commonDesktop->Destroy();
        m_commonDesktop = nullptr;
    }

    // The font's frames belong to the common set's sprite file.
    if (Ostrel::Controls::CControlsManager* manager = m_application != nullptr ? GetControlsManager() : nullptr) {
        manager->SetSymbolFont(nullptr);
    }
    if (KXData::g_CommonData == m_commonData.get()) {
        KXData::g_CommonData = nullptr;
    }
    m_commonData.reset();

    ClearSharedCaches();
}
