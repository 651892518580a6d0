#include "game/app/OptionsHost.h"

#include "engine/app/FrameRenderer.h"
#include "engine/graphics/Graphics.h"
#include "game/app/KXGameApplication.h"

Ostrel::CStdGameConfigFile* CKXOptionsHost::GetOptionsConfig() const
{
    return m_application != nullptr ? m_application->GetConfig() : nullptr;
}

void CKXOptionsHost::ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile)
{
    if (m_application != nullptr) {
        m_application->ApplyProfileOptions(profile);
    }
}

void CKXOptionsHost::SaveProfiles()
{
    if (m_application != nullptr) {
        m_application->SaveProfiles();
    }
}

bool CKXOptionsHost::IsWindowed() const
{
    const Ostrel::IFrameRenderer* renderer = m_application != nullptr ? m_application->GetRenderer() : nullptr;
    return renderer == nullptr || !renderer->GetDisplayMode().fullscreen;
}

void CKXOptionsHost::GetDesktopSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    const Ostrel::IFrameRenderer* renderer = m_application != nullptr ? m_application->GetRenderer() : nullptr;
    if (const Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr) {
        width = graphics->GetDesktopMode().width;
        height = graphics->GetDesktopMode().height;
    }
}
