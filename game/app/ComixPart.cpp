#include "game/app/ComixPart.h"

#include "engine/app/AppServices.h"
#include "engine/app/FrameRenderer.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXData.h"
#include "game/world/level/SoundID.h"

using Ostrel::ref_ptr;
using A = CKXComixDesktop::EAction;
using S = CKXComixDesktop::SAction;

namespace {

Ostrel::Controls::CControlsManager* ControlsManagerOf(const CKXGameApplication* application)
{
    Ostrel::IFrameControls* controls = application != nullptr ? application->GetControls() : nullptr;
    return controls != nullptr ? controls->GetManager() : nullptr;
}

// Makes the desktop the part's root under the engine's common desktop, then its controls.
void BuildDesktop(CKXPart& part, CKXComixDesktop& desktop, KXData::CKXData* data)
{
    CKXEngine* engine = part.GetEngine();
    const ref_ptr<CKXDesktop> common = engine != nullptr ? engine->GetDesktop() : nullptr;
    desktop.CreateDesktop(ControlsManagerOf(part.GetApplication()), common.get(), 0);
    desktop.CreateComixControls(engine, data);
}

// Destroys the desktop first: its dialogs draw from the set.
template <typename Desktop>
void DestroyDesktopAndSet(ref_ptr<Desktop>& desktop, ref_ptr<KXData::CKXData>& data)
{
    if (desktop != nullptr) {
        desktop->Destroy();
        desktop.reset();
    }
    data.reset();
}

// --- The final comic's script ----------------------------------------------------------------------------

constexpr S kFinal0[] = {{A::HideBalloons}, {A::Brighten}, {A::Page, 0, "page_1"}, {A::Show, COMIX_FINAL_1_1}};
constexpr S kFinal1[] = {{A::Show, COMIX_FINAL_1_2}};
constexpr S kFinal2[] = {{A::AnimationOn}, {A::HideBalloons}, {A::Show, COMIX_FINAL_1_3}};
constexpr S kFinal3[] = {{A::AnimationOff}, {A::Hide, COMIX_FINAL_1_2}, {A::Hide, COMIX_FINAL_1_3},
                         {A::Show, COMIX_FINAL_1_4}};
constexpr S kFinal4[] = {{A::Show, COMIX_FINAL_1_5}};
constexpr S kHideAllDarken[] = {{A::HideBalloons}, {A::Darken}};
constexpr S kBrightenPage2[] = {{A::Brighten}, {A::Page, 0, "page_2"}};
constexpr S kFinal8[] = {{A::Show, COMIX_FINAL_2_1}};
constexpr S kFinal9[] = {{A::Show, COMIX_FINAL_2_2}};
constexpr S kFinal10[] = {{A::Hide, COMIX_FINAL_2_1}, {A::Show, COMIX_FINAL_2_3}};
constexpr S kFinal11[] = {{A::Hide, COMIX_FINAL_2_2}, {A::Show, COMIX_FINAL_2_4}};
constexpr S kFinal12[] = {{A::HideBalloons}, {A::Show, COMIX_FINAL_2_5}};
constexpr S kFinal14[] = {{A::Brighten}, {A::Page, 0, "page_3_boom"}, {A::AnimationOn}};
constexpr S kAnimationOffDarken[] = {{A::AnimationOff}, {A::Darken}};
constexpr S kBrightenPage3[] = {{A::Brighten}, {A::Page, 0, "page_3"}};
constexpr S kAnimationOn[] = {{A::AnimationOn}};
constexpr S kBrightenPage4[] = {{A::Brighten}, {A::Page, 0, "page_4"}};
constexpr S kFinal21[] = {{A::AnimationOff}, {A::Show, COMIX_FINAL_4_1}};
constexpr S kFinal22[] = {{A::Show, COMIX_FINAL_4_2}};
constexpr S kFinal23[] = {{A::HideBalloons}, {A::Show, COMIX_FINAL_4_3}};
constexpr S kFinal24[] = {{A::Show, COMIX_FINAL_4_4}};
constexpr S kBrightenPage5[] = {{A::Brighten}, {A::Page, 0, "page_5"}};
constexpr S kFinal29[] = {{A::AnimationOff}, {A::Show, COMIX_FINAL_5_1}};
constexpr S kBrightenPage6[] = {{A::Brighten}, {A::Page, 0, "page_6"}};
constexpr S kFinal33[] = {{A::Show, COMIX_FINAL_6_1}};
constexpr S kFinal34[] = {{A::HideBalloons}, {A::Show, COMIX_FINAL_6_2}};
constexpr S kFinal35[] = {{A::Show, COMIX_FINAL_6_3}};
constexpr S kFinal36[] = {{A::HideBalloons}, {A::Show, COMIX_FINAL_6_4}};
constexpr S kFinal37[] = {{A::Hide, COMIX_FINAL_6_4}, {A::Show, COMIX_FINAL_6_5}};
constexpr S kFinal38[] = {{A::HideBalloons}, {A::Show, COMIX_FINAL_6_6}};
constexpr S kFinal39[] = {{A::Hide, COMIX_FINAL_6_6}, {A::Show, COMIX_FINAL_6_7}};
constexpr S kContinue[] = {{A::RequestContinue}};

const CKXComixDesktop::SStep kFinalScript[] = {
    {0.0f, kFinal0}, // 0
    {12.5f, kFinal1},
    {12.5f, kFinal2},
    {12.5f, kFinal3},
    {12.5f, kFinal4},
    {1.0f, {}}, // 5
    {30.0f, kHideAllDarken},
    {1.0f, kBrightenPage2},
    {0.5f, kFinal8},
    {12.5f, kFinal9},
    {12.5f, kFinal10}, // 10
    {10.0f, kFinal11},
    {30.0f, kFinal12},
    {5.0f, kHideAllDarken},
    {1.0f, kFinal14},
    {3.0f, kAnimationOffDarken}, // 15
    {1.0f, kBrightenPage3},
    {1.5f, kAnimationOn},
    {12.0f, kAnimationOffDarken},
    {1.0f, kBrightenPage4},
    {3.0f, kAnimationOn}, // 20
    {8.0f, kFinal21},
    {12.0f, kFinal22},
    {20.0f, kFinal23},
    {16.0f, kFinal24},
    {30.0f, {}}, // 25
    {1.0f, kHideAllDarken},
    {1.0f, kBrightenPage5},
    {4.0f, kAnimationOn},
    {10.0f, kFinal29},
    {30.0f, {}}, // 30
    {1.0f, kHideAllDarken},
    {1.0f, kBrightenPage6},
    {0.0f, kFinal33},
    {30.0f, kFinal34},
    {30.0f, kFinal35}, // 35
    {30.0f, kFinal36},
    {30.0f, kFinal37},
    {30.0f, kFinal38},
    {30.0f, kFinal39},
    {30.0f, kHideAllDarken}, // 40
    {1.0f, kContinue},
};

} // namespace

// --- Intro -----------------------------------------------------------------------------------------------

CKXComixPart::~CKXComixPart() = default;

void CKXComixPart::Activate()
{
    ref_ptr<KXData::CKXData> data(new KXData::CDataComixPart(GetApplication()));
    data->Load();
    m_data = data;
    m_desktop = new CKXComixDesktop(this);
    BuildDesktop(*this, *m_desktop, m_data.get());
    CKXPart::Activate();
    if (CKXEngine* engine = GetEngine()) {
        engine->SetCursorMode(CURSOR_MODE_ARROW);
    }
}

bool CKXComixPart::Update(float /*step*/, float time)
{
    if (m_startTime < 0.0f) {
        m_startTime = time;
    }
    if (m_data != nullptr && m_data->GetPlaceFileManager() != nullptr) {
        m_data->GetPlaceFileManager()
            ->GetPlaceFile(CKXComixDesktop::INTRO_LAYOUT)
            ->AnimateSubScene(-1, static_cast<double>(time - m_startTime));
    }
    return true;
}

void CKXComixPart::Render()
{
    CKXGameApplication* application = GetApplication();
    Ostrel::IFrameRenderer* renderer = application != nullptr ? application->GetRenderer() : nullptr;
    if (Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr) {
        graphics->SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        graphics->gClear(Ostrel::Graphics::ClearColor);
    }
}

void CKXComixPart::Deactivate()
{
    DestroyDesktopAndSet(m_desktop, m_data);
    CKXPart::Deactivate();
}

Ostrel::ref_ptr<CKXPart> MakeComixPart(CKXEngine* engine)
{
    return ref_ptr<CKXPart>(new CKXComixPart(engine));
}

// --- Final comic -----------------------------------------------------------------------------------------

void CFinalComixPart::CFinalComixDesktop::CreateComixControls(CKXEngine* engine, KXData::CKXData* data)
{
    CreatePageBalloonsAndFade(engine, data, ScreenWidth, ScreenHeight, COMIX_FINAL_1_1, COMIX_FINAL_6_7);
    if (PushMenuState(COMIX_SKIP_NEXT_DLG)) {
        ApplyMenuStates(static_cast<int32_t>(GetMenuStates().size()) - 1);
    }
}

std::span<const CKXComixDesktop::SStep> CFinalComixPart::CFinalComixDesktop::GetFinalScript()
{
    return kFinalScript;
}

std::span<const CKXComixDesktop::SStep> CFinalComixPart::CFinalComixDesktop::GetScript() const
{
    return GetFinalScript();
}

CFinalComixPart::~CFinalComixPart() = default;

void CFinalComixPart::Activate()
{
    ref_ptr<KXData::CKXData> data(new KXData::CDataFinalComixPart(GetApplication()));
    data->Load();
    m_data = data;
    m_desktop = new CFinalComixDesktop(this);
    BuildDesktop(*this, *m_desktop, m_data.get());
    CKXPart::Activate();
    m_data->PlayMusic(KXData::MUSIC_TRACK_MAIN);
}

bool CFinalComixPart::Update(float /*step*/, float /*time*/)
{
    return true;
}

void CFinalComixPart::Deactivate()
{
    DestroyDesktopAndSet(m_desktop, m_data);
    CKXPart::Deactivate();
}

Ostrel::ref_ptr<CKXPart> MakeFinalComixPart(CKXEngine* engine)
{
    return ref_ptr<CKXPart>(new CFinalComixPart(engine));
}
