#pragma once

#include "engine/app/AppServices.h"
#include "engine/particles/ParticleFiles.h"

namespace Ostrel {

namespace Graphics {
class CGraphics;
}

// The particle effects' file manager and library, brought up on the renderer the frame chose.
class CParticleFilesService final : public IParticleFiles {
public:
    explicit CParticleFilesService(Graphics::CGraphics& graphics);

    void ReleaseResources() override;
    void ReportObjects() const override;

    Particles::CParticleSystem& GetSystem() noexcept { return m_system; }

private:
    Particles::CParticleSystem m_system;
};

} // namespace Ostrel
