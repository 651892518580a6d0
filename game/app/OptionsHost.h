#pragma once

#include "game/menu/OptionsHost.h"

class CKXGameApplication;

// The options dialog's view of the game application: its configuration, its profile options, its
// store and its display. Nothing without an application.
class CKXOptionsHost final : public KXMenu::IOptionsHost {
public:
    // Not owned: the application outlives every desktop and dialog.
    explicit CKXOptionsHost(CKXGameApplication* application) noexcept : m_application(application) {}

    Ostrel::CStdGameConfigFile* GetOptionsConfig() const override;
    void ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile) override;
    void SaveProfiles() override;
    // Windowed without a renderer.
    bool IsWindowed() const override;
    // 0 x 0 without graphics.
    void GetDesktopSize(int32_t& width, int32_t& height) const override;

private:
    CKXGameApplication* m_application;
};
