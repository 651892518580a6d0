/*
 * Adapts one CApplication to the Graphics::IWindowApplication interface, so that graphics code can
 * call the application without depending on its class.
 */
#pragma once

#include <cstdint>

#include "engine/graphics/WindowProcedure.h"

namespace Ostrel {

// A forward declaration is enough for the reference held below; the method bodies need the full
// class and sit in the source file.
class CApplication;

// The application as the renderer's window procedure sees it: activation, pauses and the window's
// input reach the application's slots.
class CApplicationWindowBridge final : public Graphics::IWindowApplication {
public:
    // Stores the reference without calling the application.
    explicit CApplicationWindowBridge(CApplication& application) noexcept : m_application(application) {}
    ~CApplicationWindowBridge() = default;
    CApplicationWindowBridge(const CApplicationWindowBridge&) = delete;
    CApplicationWindowBridge& operator=(const CApplicationWindowBridge&) = delete;

    void BeginMessagePump() override;
    bool IsActive() const override;
    bool WantsSystemCursor() const override;
    void OnActivate(bool active) override;
    void OnWindowState(bool minimised, bool foreground) override;
    void Pause(bool entering) override;
    void OnKeyDown(int keyCode) override;
    void OnKeyUp(int keyCode) override;
    void OnChar(char16_t character) override;
    void OnMouseWheel(int delta) override;
    void OnMouseButtonDown(int button) override;
    void OnMouseButtonUp(int button) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void RequestToggleFullscreen() override;

private:
    // Not owned. The application must outlive the bridge's last call, and the reference can be
    // neither null nor pointed at another application later.
    CApplication& m_application;
};

} // namespace Ostrel
