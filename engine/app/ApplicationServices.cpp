#include <string>

#include "engine/app/Application.h"
#include "engine/app/StandInRenderer.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

// The start-up steps whose subsystems are not part of the program yet. Each says so in the log
// and lets start-up go on without its service.
namespace Ostrel {

uint32_t CApplication::ChooseGraphicsDriver(int /*driverIndex*/, const CDisplayMode& mode, uint32_t services,
                                            uint32_t /*minimumVideoMemory*/)
{
    LogError("WARNING: Renderer choice: no renderer back end is built yet; a plain window stands in");
    std::string error;
    std::unique_ptr<CStandInRenderer> renderer = CStandInRenderer::Create(*this, mode, error);
    if (renderer == nullptr) {
        LogError("WARNING: Renderer choice: cannot open a window: %s", error.c_str());
        throw CException("Unable to init Graphics driver");
    }
    SetRenderer(std::move(renderer));
    if ((services & GRAPHICS_PARTICLE_FILES) != 0) {
        LogError("WARNING: Renderer choice: particle effects are not built yet; skipped");
    }
    return services;
}

uint32_t CApplication::OnCreate(uint32_t services)
{
    struct SWaitingService {
        uint32_t bit;
        const char* name;
    };
    static constexpr SWaitingService kWaitingServices[] = {
        {SERVICE_KEYBOARD, "Keyboard"},
        {SERVICE_MOUSE, "Mouse"},
        {SERVICE_SOUND, "Sound"},
        {SERVICE_NETWORK, "Internet"},
        {SERVICE_CONTROLS, "Controls"},
        {SERVICE_CONTROLS_BUILDER, "Controls Builder"},
    };
    for (const SWaitingService& service : kWaitingServices) {
        if ((services & service.bit) != 0) {
            LogError("WARNING: Initializing %s: not built yet; skipped", service.name);
        }
    }
    if (!CanCompleteCreate()) {
        throw CException("Application::OnCreate() : FAILED");
    }
    m_createdServices = services;
    return services;
}

void CApplication::ReportSystem()
{
    LogError("WARNING: System report: not built yet; skipped");
}

} // namespace Ostrel
