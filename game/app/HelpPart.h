#pragma once

#include <memory>

#include "game/app/KXDesktop.h"
#include "game/app/KXPart.h"

namespace KXData {
class CKXHelpData;
}

namespace KXMenu {

// The help screen's desktop: the standard desktop, which also knows the engine. Escape, Home and
// the dialog's back button hide it, which hands the screen back to whoever hosts it.
class CHelpDesktop : public CKXDesktop {
public:
    static constexpr int32_t BACK_COMMAND = 2001;

    explicit CHelpDesktop(CKXEngine* engine = nullptr) noexcept : m_engine(engine) {}

    CKXEngine* GetEngine() const noexcept { return m_engine; }

    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnKeyUp(int32_t key, int32_t flags) override;

private:
    CKXEngine* m_engine;
};

} // namespace KXMenu

// Builds "HelpDlg" of "place/help.place" under the desktop with control id 100 and shows it.
// Throws CException when the layout or its layer is missing.
Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> ShowHelpDialog(CKXDesktop& desktop);

// The help screen: a desktop with the help dialog, shown and hidden by the main menu through the
// engine's part flags.
class CKXHelpPart final : public CKXPart {
public:
    static constexpr const char* PLACE_FILE = "place/help.place";
    static constexpr const char* DIALOG_LAYER = "HelpDlg";
    static constexpr int32_t DIALOG_ID = 100;

    explicit CKXHelpPart(CKXEngine* engine);
    ~CKXHelpPart() override;

    KXData::CKXData* GetData() override;
    // Declares the help resources for the loading loop.
    void CreateData() override;
    // A fresh desktop with the help dialog under the engine's common desktop; the active flag is
    // left alone.
    void Activate() override;
    bool Update(float step, float time) override;
    // A plain background under the help page while it shows.
    void Render() override;
    void Deactivate() override;
    // Shows or hides the desktop; showing also shows its parent.
    void OnActiveChanged(bool active) override;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDesktop() override;

private:
    void DestroyDesktop();

    std::unique_ptr<KXData::CKXHelpData> m_data;
    Ostrel::ref_ptr<KXMenu::CHelpDesktop> m_desktop;
};

// The part factory of the engine's slot.
Ostrel::ref_ptr<CKXPart> MakeHelpPart(CKXEngine* engine);
