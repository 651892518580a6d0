#include "game/app/PartLoading.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/AppServices.h"
#include "engine/app/FrameRenderer.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Desktop.h"
#include "engine/place/PlaceFileManager.h"
#include "game/app/KXConfig.h"
#include "game/app/KXGameApplication.h"
#include "game/app/ScreenFill.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/MenuProgressBar.h"
#include "platform/Time.h"

namespace {

Ostrel::CString TipKey(int index)
{
    char key[24];
    std::snprintf(key, sizeof(key), "TIP_%i", index);
    return Ostrel::CString(key);
}

} // namespace

CPartLoading::CPartLoading(CKXEngine* engine) : CKXPart(engine) {}

CPartLoading::~CPartLoading() = default;

void CPartLoading::Activate()
{
    CKXGameApplication* application = GetApplication();
    m_data = std::make_unique<KXData::CDataLoadingPart>(application);
    m_data->Load();

    Ostrel::Graphics::PlaceFile::CPlaceFile* place = m_data->GetPlaceFileManager()->GetPlaceFile(PLACE_FILE);
    Ostrel::IFrameControls* controls = application->GetControls();
    Ostrel::Controls::CControlsManager* manager = controls != nullptr ? controls->GetManager() : nullptr;
    Ostrel::Controls::CBaseControl* root = manager != nullptr ? manager->GetRootDesktop() : nullptr;
    m_dialog = BuildDialogFromPlaceLayer(DIALOG_LAYER, *place, root, m_data.get());
    if (m_dialog != nullptr) {
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }

    if (const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager()) {
        for (int index = 1; index <= MAX_TIPS; ++index) {
            if (!locales->HasString(TipKey(index).c_str())) {
                m_tipCount = index;
                break;
            }
        }
    } else {
        m_tipCount = 1;
    }

    OnResize(ScreenWidth, ScreenHeight);
}

bool CPartLoading::Update(float step, float /*time*/)
{
    m_tipTimer += step;
    if (m_tipTimer > TIP_PERIOD) {
        m_tipTimer = 0.0f;
        ShowNextTip();
    }
    return true;
}

void CPartLoading::Deactivate()
{
    if (m_dialog != nullptr) {
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
    m_data.reset();
}

void CPartLoading::OnResize(int width, int height)
{
    if (m_dialog == nullptr) {
        return;
    }
    const int halfExtraWidth = (width - 1024) / 2;
    const int halfExtraHeight = (height - 765) / 2;
    m_dialog->GetChildByID(BACKDROP_ID)
        ->SetRect({-halfExtraWidth, -halfExtraHeight, width - halfExtraWidth, height - halfExtraHeight});
}

void CPartLoading::ShowNextTip()
{
    CKXGameApplication* application = GetApplication();
    CKXConfigFile* config = application != nullptr ? application->GetConfigFile() : nullptr;
    int counter = 0;
    if (config != nullptr) {
        counter = config->GetTipCounter();
        config->SetTipCounter(NextTipCounter(counter));
    }
    const Ostrel::CString text = CKXLocaleManager::GetInstance().GetString(TipKey(TipIndexOf(counter, m_tipCount)).c_str());
    if (m_dialog != nullptr) {
        m_dialog->GetChildByID(TIP_TEXT_ID)->SetText(text);
    }
}

void CPartLoading::DrawProgress(float fraction)
{
    if (m_dialog != nullptr) {
        // Not a number counts as nothing loaded.
        const float clamped = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
        m_dialog->GetChild<CMenuProgressBar>(PROGRESS_ID)->SetPosition(clamped);
        if (Ostrel::Controls::CControlsManager* manager = m_dialog->GetManager()) {
            m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
            manager->Render(m_dialog.get());
            m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        }
    }
    const float alpha = m_fadeAlpha >= 0.0f ? std::min(m_fadeAlpha, 1.0f) : 0.0f;
    const auto byte = static_cast<uint32_t>(alpha * 255.0f);
    CKXGameApplication* application = GetApplication();
    Ostrel::IFrameRenderer* renderer = application != nullptr ? application->GetRenderer() : nullptr;
    if (Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr) {
        FillScreenRect(*graphics, ScreenWidth, ScreenHeight, byte << 24);
    }
}

int CPartLoading::TipIndexOf(int counter, int tipCount) noexcept
{
    const auto count = static_cast<unsigned>(tipCount > 0 ? tipCount : 1);
    return static_cast<int>(static_cast<unsigned>(counter) % count);
}

int CPartLoading::NextTipCounter(int counter) noexcept
{
    return static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

void CLoadingFader::Finish()
{
    if (m_part != nullptr) {
        m_part->SetFadeAlpha(EndAlpha(m_fadingIn));
    }
}

int CLoadingFader::GetCount()
{
    return static_cast<int>(m_duration * static_cast<float>(ITEMS_PER_SECOND));
}

void CLoadingFader::LoadItem(int index)
{
    Ostrel::Platform::SleepMilliseconds(ITEM_MILLISECONDS);
    if (m_part != nullptr) {
        m_part->SetFadeAlpha(AlphaOf(index, GetCount(), m_fadingIn));
    }
}

float CLoadingFader::AlphaOf(int index, int count, bool fadingIn) noexcept
{
    // With fewer than two items there is no step between them: the fade is at its end at once.
    if (count < 2) {
        return EndAlpha(fadingIn);
    }
    const float x = static_cast<float>(index) / static_cast<float>(count - 1);
    return fadingIn ? 1.0f - x : x;
}
