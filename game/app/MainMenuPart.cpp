#include "game/app/MainMenuPart.h"

#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"
#include "game/world/level/SoundID.h"

using Ostrel::ref_ptr;

CKXMainMenuPart::CKXMainMenuPart(CKXEngine* engine) : CKXPart(engine) {}

CKXMainMenuPart::~CKXMainMenuPart()
{
    CKXPart::Deactivate();
}

KXData::CKXData* CKXMainMenuPart::GetData()
{
    return m_data.get();
}

void CKXMainMenuPart::CreateData()
{
    m_data = std::make_unique<KXData::CKXMainMenuData>(GetApplication());
    m_data->Load();
}

void CKXMainMenuPart::Activate()
{
    m_desktop = new CKXMainMenuDesktop();
    CKXEngine* engine = GetEngine();
    m_desktop->CreateDesktop(engine->GetControlsManager(), engine->GetDesktop().get(), 0);
    m_desktop->Init(engine, m_data.get());
    OnResize(ScreenWidth, ScreenHeight);
    CKXPart::Activate();
    if (m_data != nullptr) {
        m_data->PlayMusic(KXData::MUSIC_TRACK_MAIN);
    }
    engine->SetCursorMode(CURSOR_MODE_ARROW);
}

bool CKXMainMenuPart::Update(float /*step*/, float time)
{
    if (m_startTime < 0.0f) {
        m_startTime = time;
    }
    Ostrel::Graphics::PlaceFile::CPlaceFile* file =
        m_data->GetPlaceFileManager()->GetPlaceFile(CKXMainMenuDesktop::MAIN_MENU_PLACE_FILE);
    // Through the layout's generated class when it has one, else the scene's own time setting.
    file->Animate(nullptr, static_cast<double>(time - m_startTime));
    return true;
}

void CKXMainMenuPart::Render()
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer =
        m_data->FindPlaceLayer(CKXMainMenuDesktop::MAIN_MENU_PLACE_FILE, BACKGROUND_LAYER);
    Ostrel::Graphics::CSpriteBatch batch(GetApplication()->GetDataGraphics(), false);
    layer.DrawToBatch(batch, static_cast<float>(CanvasOffsetX), static_cast<float>(CanvasOffsetY), 1.0f);
}

void CKXMainMenuPart::OnResize(int width, int height)
{
    if (m_desktop != nullptr && Ostrel::Controls::CBaseControl::IsAlive(m_desktop.get())) {
        m_desktop->Layout(width, height);
    }
}

void CKXMainMenuPart::ReleaseResources()
{
    SaveProfiles();
    DestroyDesktop();
}

void CKXMainMenuPart::Deactivate()
{
    SaveProfiles();
    if (m_data != nullptr) {
        m_data->PlayMusicByName(nullptr);
    }
    DestroyDesktop();
    m_data.reset();
}

void CKXMainMenuPart::SaveProfiles()
{
    if (CKXGameApplication* application = GetApplication()) {
        application->SaveProfiles();
    }
}

void CKXMainMenuPart::DestroyDesktop()
{
    if (m_desktop == nullptr) {
        return;
    }
    const ref_ptr<CKXMainMenuDesktop> desktop = std::move(m_desktop);
    m_desktop = nullptr;
    if (Ostrel::Controls::CBaseControl::IsAlive(desktop.get())) {
        desktop->Destroy();
    }
}

Ostrel::ref_ptr<CKXPart> MakeMainMenuPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXMainMenuPart(engine));
}
