/*
 * Plays a comic as a table of timed steps over one page dialog, a set of balloons and a fade
 * control. Each Update reads the game clock and the mouse and then runs the current step if its
 * wait is over, at most one step per call. A click completes a balloon's text that is still
 * printing, or moves the clock forward for that one update. CreateComixControls has to run before
 * the script does, since the actions work on the controls it makes.
 */
#include "game/app/ComixDesktop.h"

#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/Scene.h"
#include "game/app/ComixBalloon.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using A = CKXComixDesktop::EAction;
using S = CKXComixDesktop::SAction;

namespace {

// --- The intro's script ----------------------------------------------------------------------------------

constexpr S kHideAllBrighten[] = {{A::HideBalloons}, {A::Brighten}};
// The name serves twice: ShowPage takes the layer of that name, and AnimatePage looks for a
// sub-scene of the same name. The 0 fills the state field, which a page action doesn't read.
constexpr S kPage1[] = {{A::Page, 0, "page_1"}};
constexpr S kIntro1[] = {{A::Hide, COMIX_INTRO_1_1}, {A::Show, COMIX_INTRO_1_2}};
constexpr S kHideAllDarken[] = {{A::HideBalloons}, {A::Darken}};
// This step waits a second after the one that darkens, so the page changes behind the fade.
constexpr S kBrightenPage2[] = {{A::Brighten}, {A::Page, 0, "page_2"}};
constexpr S kIntro2a[] = {{A::Hide, COMIX_INTRO_2_1}, {A::Show, COMIX_INTRO_2_2}};
// Hides nothing on purpose of the layout: COMIX_INTRO_2_3 joins COMIX_INTRO_2_2, and the next step
// removes both.
constexpr S kIntro2b[] = {{A::Show, COMIX_INTRO_2_3}};
constexpr S kIntro2c[] = {{A::Hide, COMIX_INTRO_2_2}, {A::Hide, COMIX_INTRO_2_3}, {A::Show, COMIX_INTRO_2_4}};
constexpr S kIntro2d[] = {{A::Hide, COMIX_INTRO_2_4}, {A::Show, COMIX_INTRO_2_5}};
constexpr S kIntro3a[] = {{A::Brighten}, {A::Page, 0, "page_3"}, {A::Show, COMIX_INTRO_3_1}};
constexpr S kIntro3b[] = {{A::Hide, COMIX_INTRO_3_1}, {A::Show, COMIX_INTRO_3_2}};
constexpr S kIntro3c[] = {{A::Hide, COMIX_INTRO_3_2}, {A::Show, COMIX_INTRO_3_3}};
constexpr S kIntro3d[] = {{A::Show, COMIX_INTRO_3_4}};
// Clears COMIX_INTRO_3_3 and COMIX_INTRO_3_4, which have been up together, before the next balloon
// shows.
constexpr S kIntro3e[] = {{A::HideBalloons}, {A::Show, COMIX_INTRO_3_5}};
constexpr S kBrightenPage4[] = {{A::Brighten}, {A::Page, 0, "page_4"}};
constexpr S kIntro4a[] = {{A::Show, COMIX_INTRO_4_1}};
constexpr S kNewGame[] = {{A::RequestNewGame}};

const CKXComixDesktop::SStep kIntroScript[] = {
    {0.0f, kHideAllBrighten}, // 0
    {0.5f, kPage1},
    {0.5f, kIntro1},
    {30.0f, kHideAllDarken},
    {1.0f, kBrightenPage2},
    {0.5f, kIntro2a}, // 5
    {4.5f, kIntro2b},
    {20.0f, kIntro2c},
    {20.0f, kIntro2d},
    {30.0f, kHideAllDarken},
    {1.0f, kIntro3a}, // 10
    {20.0f, kIntro3b},
    {30.0f, kIntro3c},
    {30.0f, kIntro3d},
    {1.0f, {}},
    {10.0f, kIntro3e}, // 15
    {30.0f, kHideAllDarken},
    {1.0f, kBrightenPage4},
    {0.5f, kIntro4a},
    {30.0f, kHideAllDarken},
    {1.0f, kNewGame}, // 20
};

} // namespace

CKXComixDesktop::CKXComixDesktop(CKXComixPart* part) : CKXComixDesktop(part, INTRO_LAYOUT) {}

CKXComixDesktop::CKXComixDesktop(CKXComixPart* part, const char* layoutName) : m_layoutName(layoutName), m_part(part)
{
}

CKXComixDesktop::~CKXComixDesktop() = default;

std::span<const CKXComixDesktop::SStep> CKXComixDesktop::GetIntroScript()
{
    return kIntroScript;
}

// Update asks for this in every call and uses m_step as an index into it, so the same steps have
// to come back for as long as the script plays.
std::span<const CKXComixDesktop::SStep> CKXComixDesktop::GetScript() const
{
    return GetIntroScript();
}

bool CKXComixDesktop::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == SKIP_COMMAND && m_engine != nullptr) {
        // Leaves by the same request as the script's last step, without running the steps in
        // between.
        m_engine->RequestStateWithFade(SCREEN_STATE_NEW_GAME);
    }
    return true;
}

// The script doesn't depend on these two handlers: UpdateTimeAndInput reads the button releases
// straight from the application's input.
bool CKXComixDesktop::OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    OnNcLButtonUp(x, y, flags, hit);
    return false;
}

bool CKXComixDesktop::OnNcLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

void CKXComixDesktop::Update(float dt)
{
    CKXDesktop::Update(dt);
    // Sets m_now for the test below, so it has to come first. A click it finds can then run the
    // step in this same update.
    UpdateTimeAndInput(dt);
    const std::span<const SStep> script = GetScript();
    // After the last step m_step equals the script's size, 21 for the intro, and nothing more
    // runs.
    if (m_step < 0 || static_cast<size_t>(m_step) >= script.size()) {
        return;
    }
    const SStep& step = script[static_cast<size_t>(m_step)];
    // Strictly later: a step with a wait of 0.5 after one that ran at 10.0 runs in the first
    // update past 10.5.
    if (!(m_now > m_stepStart + step.wait)) {
        return;
    }
    for (const SAction& action : step.actions) {
        RunAction(action);
    }
    ++m_step;
    // Taken from the game clock and not from m_now, which may hold a skip's jump; otherwise the
    // next step would come late by that jump.
    m_stepStart = m_gameTime;
    m_now = 0.0f;
}

void CKXComixDesktop::RunAction(const SAction& action)
{
    switch (action.action) {
    case EAction::HideBalloons:
        HideBalloons();
        break;
    case EAction::Darken:
        // Darkening means showing the fade control, and Brighten hides it again.
        m_fadeControl->Show();
        break;
    case EAction::Brighten:
        m_fadeControl->Hide();
        break;
    case EAction::Page:
        ShowPage(action.page);
        break;
    case EAction::Show:
        GetBalloon(action.state)->Show();
        break;
    case EAction::Hide:
        GetBalloon(action.state)->Hide();
        break;
    case EAction::AnimationOn:
        SetPageAnimation(true);
        break;
    case EAction::AnimationOff:
        SetPageAnimation(false);
        break;
    case EAction::RequestNewGame:
        if (m_engine != nullptr) {
            m_engine->RequestStateWithFade(SCREEN_STATE_NEW_GAME);
        }
        break;
    case EAction::RequestContinue:
        if (m_engine != nullptr) {
            // Changes state without the fade that the new game request uses.
            m_engine->RequestState(SCREEN_STATE_CONTINUE);
        }
        break;
    }
}

void CKXComixDesktop::SetPageAnimation(bool on)
{
    // Only a change from off to on rewinds the page. Turning it on again while it runs keeps its
    // time.
    if (on && !m_pageAnimation) {
        m_pageTime = 0.0f;
    }
    m_pageAnimation = on;
}

void CKXComixDesktop::CreateComixControls(CKXEngine* engine, KXData::CKXData* data)
{
    // Throws on null data, so the line below can use the pointer unchecked. The skip dialog is
    // made after this call and so isn't touched by the HideAllDialogs at its end.
    CreatePageBalloonsAndFade(engine, data, DESKTOP_WIDTH, DESKTOP_HEIGHT, COMIX_INTRO_1_1, COMIX_INTRO_4_1);
    const ref_ptr<CBaseControl> skip = BuildDialogFromPlaceLayer(
        SKIP_DIALOG_LAYER, *data->GetPlaceFileManager()->GetPlaceFile(COMMON_DIALOGS), this, data);
    skip->SetID(COMIX_SKIP_NEXT_DLG);
}

void CKXComixDesktop::CreatePageBalloonsAndFade(CKXEngine* engine, KXData::CKXData* data, int32_t pageWidth,
                                                int32_t pageHeight, int32_t firstState, int32_t lastState)
{
    m_engine = engine;
    // Stored before any balloon is made, because CreateBalloon passes GetData() on to the
    // balloon's Setup.
    SetData(data);
    if (data == nullptr || data->GetPlaceFileManager() == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", m_layoutName);
    }

    ref_ptr<CMenuPlaceLayerDlg> page(new CMenuPlaceLayerDlg());
    page->CreateDialog(GetManager(), this, 0, 0, pageWidth, pageHeight, PAGE_DIALOG_ID);
    m_pageDialog = page;

    // Both ends are included, so every number from firstState to lastState must be a balloon state
    // with a name and a layer of that name in the layout.
    for (int32_t state = firstState; state <= lastState; ++state) {
        CreateBalloon(static_cast<EMenuState>(state));
    }

    ref_ptr<KXMenu::CFadeControl> fade(new KXMenu::CFadeControl());
    fade->CreateFullScreen(GetManager(), this, 0);
    m_fadeControl = fade;
    m_fadeControl->SetMenuStateTag(COMIX_FADE_IN);

    HideAllDialogs();
}

void CKXComixDesktop::CreateBalloon(EMenuState menuState)
{
    // The state's name picks the layer here, and the balloon's Setup uses the same name to look up
    // the text.
    const char* layerName = GetMenuStateName(menuState);
    const ref_ptr<CBaseControl> built = LoadDialog(layerName, this, m_layoutName);
    const ref_ptr<KXMenu::CComixBallonWnd> balloon(dynamic_cast<KXMenu::CComixBallonWnd*>(built.get()));
    if (balloon == nullptr) {
        // Nothing of the wrong class stays on the desktop.
        if (CBaseControl::IsAlive(built.get())) {
            built->Destroy();
        }
        Ostrel::ThrowException("Layer '%s' in place file '%s' is not a '%s'", layerName, m_layoutName,
                               "KXMenu::CComixBallonWnd");
    }
    // Gives the balloon the id by which GetBalloon finds it, and throws if the body can't be
    // built.
    balloon->Setup(GetData(), menuState);
    balloon->Hide();
    balloon->SetMenuStateTag(menuState);
    balloon->ModifyStyle(Ostrel::Controls::StyleTransparent, Ostrel::Controls::StyleTransparent);
    // Entered only after Setup has succeeded. HideBalloons and the click handling treat just these
    // ids as balloons.
    m_balloonIds.insert(menuState);
}

KXMenu::CComixBallonWnd* CKXComixDesktop::GetBalloon(int32_t menuState) const
{
    return GetChild<KXMenu::CComixBallonWnd>(menuState);
}

Ostrel::Graphics::PlaceFile::CPlaceFile& CKXComixDesktop::GetLayout() const
{
    KXData::CKXData* data = GetData();
    if (data == nullptr || data->GetPlaceFileManager() == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", m_layoutName);
    }
    return *data->GetPlaceFileManager()->GetPlaceFile(m_layoutName);
}

void CKXComixDesktop::ShowPage(const char* layerName)
{
    m_pageName = layerName;
    // A new page starts its animation from the beginning; whether it animates at all stays as it
    // was set.
    m_pageTime = 0.0f;
    Ostrel::Graphics::PlaceFile::CPlaceFile& layout = GetLayout();
    m_pageDialog->SetLayer(layout.GetLayer(layerName));
    m_pageDialog->Show();
}

void CKXComixDesktop::HideBalloons()
{
    // Hiding may change the children while the walk runs.
    const std::vector<ref_ptr<CBaseControl>> children = GetChildren();
    for (const ref_ptr<CBaseControl>& child : children) {
        // The id test leaves the page and the skip dialog alone, since only CreateBalloon adds to
        // m_balloonIds.
        if (child->HasStyle(Ostrel::Controls::StyleVisible) && m_balloonIds.contains(child->GetID())) {
            child->Hide();
        }
    }
}

void CKXComixDesktop::UpdateTimeAndInput(float dt)
{
    const CKXGameApplication* application = m_engine != nullptr ? m_engine->GetApplication() : nullptr;
    m_gameTime = application != nullptr ? application->GetTime() : 0.0f;
    // Set anew from the clock in every update, so a jump added below lasts for this call only.
    m_now = m_gameTime;

    const Ostrel::Controls::CControlsManager* manager = GetManager();
    const Ostrel::Controls::IControlsApplication* input = manager != nullptr ? manager->GetApplication() : nullptr;
    bool released = false;
    if (input != nullptr) {
        for (const Ostrel::Controls::SControlButtonEvent& event : input->GetControlsInput().buttonEvents) {
            // Counts releases of button 0, and several within one update act as a single click.
            released = released || (event.button == 0 && !event.down);
        }
    }
    if (released && GetChildCount() > 0) {
        const std::vector<ref_ptr<CBaseControl>> children = GetChildren();
        for (const ref_ptr<CBaseControl>& child : children) {
            if (!child->HasStyle(Ostrel::Controls::StyleVisible) || !m_balloonIds.contains(child->GetID())) {
                continue;
            }
            auto* balloon = dynamic_cast<KXMenu::CComixBallonWnd*>(child.get());
            // Each visible balloon is judged by itself. With one finished and one still printing,
            // a single click both completes the text and asks for the skip. A click while no
            // balloon is visible does nothing.
            if (balloon != nullptr && balloon->IsPrinting()) {
                balloon->FinishPrinting();
            } else {
                m_skipRequest = true;
            }
        }
    }

    AnimatePage(dt);

    if (m_skipRequest) {
        // A request within the grace time is dropped, not kept for later. A granted one helps only
        // if the jump gets past the rest of the wait: 5 seconds into a wait of 30, it has to add
        // more than 25, because the next update starts from the plain clock again.
        if (m_now > m_stepStart + SKIP_GRACE) {
            m_now += SKIP_JUMP;
        }
        m_skipRequest = false;
    }
}

void CKXComixDesktop::AnimatePage(float dt)
{
    if (!m_pageAnimation) {
        return;
    }
    m_pageTime += dt;
    Ostrel::Graphics::PlaceFile::CPlaceFile& layout = GetLayout();
    const ref_ptr<Ostrel::Scene::CScene> scene = layout.GetScene();
    // A page without a sub-scene of its name stays still, though its time still runs.
    if (scene != nullptr && scene->FindSubScene(m_pageName.c_str()) != nullptr) {
        layout.Animate(m_pageName.c_str(), m_pageTime);
    }
}
