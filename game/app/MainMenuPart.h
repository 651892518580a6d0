#pragma once

#include <memory>

#include "game/app/KXPart.h"
#include "game/app/MainMenuDesktop.h"

namespace KXData {
class CKXMainMenuData;
}

// The main menu screen: its resource set, the moving background of "place/MainMenuDlg.place"
// under the menu's desktop, and the menu music.
class CKXMainMenuPart final : public CKXPart {
public:
    static constexpr const char* BACKGROUND_LAYER = "MainMenuAnim";

    explicit CKXMainMenuPart(CKXEngine* engine);
    ~CKXMainMenuPart() override;

    KXData::CKXData* GetData() override;
    void CreateData() override;
    // The desktop under the common desktop, laid out for the window; the part becomes active, the
    // menu music plays and the arrow shows.
    void Activate() override;
    // Plays the background at the time since the first update.
    bool Update(float step, float time) override;
    // The background layer at the canvas offset. Throws CException without the layout or layer.
    void Render() override;
    // Saves the profiles and drops the desktop; the set stays for the comic that follows.
    void ReleaseResources() override;
    // Saves the profiles, stops the music, drops the desktop and the set.
    void Deactivate() override;
    void OnResize(int width, int height) override;

    CKXMainMenuDesktop* GetMenuDesktop() const noexcept { return m_desktop.get(); }
    float GetStartTime() const noexcept { return m_startTime; }

private:
    void SaveProfiles();
    void DestroyDesktop();

    Ostrel::ref_ptr<CKXMainMenuDesktop> m_desktop;
    std::unique_ptr<KXData::CKXMainMenuData> m_data;
    float m_startTime = -1.0f;
};

// The part factory of the engine's slot.
Ostrel::ref_ptr<CKXPart> MakeMainMenuPart(CKXEngine* engine);
