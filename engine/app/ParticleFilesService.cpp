#include "engine/app/ParticleFilesService.h"

namespace Ostrel {

CParticleFilesService::CParticleFilesService(Graphics::CGraphics& graphics) : m_system(graphics)
{
    m_system.Init();
}

void CParticleFilesService::ReleaseResources()
{
    // The effects' textures must go while the renderer that made them still exists.
    m_system.Shutdown();
}

void CParticleFilesService::ReportObjects() const
{
    if (const Particles::CGlintFileManager* manager = m_system.GetManager()) {
        manager->ReportObjects();
    }
}

} // namespace Ostrel
