#pragma once

#include <memory>

#include "engine/app/AppServices.h"
#include "engine/controls/ControlsManager.h"

namespace Ostrel {

class CApplication;

// The controls manager as the application frame drives it: it reads the application's input
// holder and renderer, and takes the key events the input layer queued at every poll.
class CControlsService final : public IFrameControls, private Controls::IControlsApplication {
public:
    explicit CControlsService(CApplication& application);
    ~CControlsService() override;

    // The manager's start-up; false leaves the service unreported.
    bool Init();

    void PollInput() override;
    void Update(float time, float step) override;
    void CancelCapture() override;
    void DestroyRootDesktop() override;
    Controls::CControlsManager* GetManager() override { return &m_manager; }

private:
    Graphics::CGraphics* GetControlsGraphics() override;
    Controls::CControlsBuilder* GetControlsBuilder() override;
    int32_t GetScreenWidth() const override;
    int32_t GetScreenHeight() const override;
    const Controls::SControlsInputState& GetControlsInput() const override { return m_input; }
    CStringW GetClipboardText() const override;
    void SetClipboardText(const CStringW& text) override;

    CApplication& m_application;
    Controls::SControlsInputState m_input;
    Controls::CControlsManager m_manager;
};

// The application's controls builder, on the manager of its controls service.
class CControlsBuilderService final : public IControlsBuilder {
public:
    explicit CControlsBuilderService(Controls::CControlsManager& manager);
    ~CControlsBuilderService() override;

    Controls::CControlsBuilder* GetBuilder() override { return m_builder.get(); }

private:
    std::unique_ptr<Controls::CControlsBuilder> m_builder;
};

} // namespace Ostrel
