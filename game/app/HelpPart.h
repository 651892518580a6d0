#pragma once

#include <memory>

#include "game/app/KXDesktop.h"
#include "game/app/KXPart.h"

namespace KXData {
class CKXHelpData;
}

namespace KXMenu {

// The help screen's desktop: the standard desktop, which also knows the engine.
class CHelpDesktop : public CKXDesktop {
public:
    explicit CHelpDesktop(CKXEngine* engine = nullptr) noexcept : m_engine(engine) {}

    CKXEngine* GetEngine() const noexcept { return m_engine; }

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
