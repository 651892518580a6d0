#pragma once

#include <cstdint>

#include "engine/controls/ScreenFadeControl.h"
#include "game/app/KXDesktop.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuButton.h"

namespace KXData {
class CKXData;
}

namespace KXMenu {

// The main menu's buttons: registered under a name of their own so that its layouts can ask for
// them.
class CMainMenuButton : public CMenuButton {};

} // namespace KXMenu

// The main menu's desktop: the menu, options, profiles, player name and three yes/no questions,
// and the interior and help screens hosted inside it. Menu states 1 to 9 have their own meanings
// here (see EMainMenuState).
class CKXMainMenuDesktop : public CKXDesktop {
public:
    enum EMainMenuState : int32_t {
        STATE_MAIN_MENU = 1,
        STATE_OPTIONS = 2,
        STATE_PROFILES = 3,
        STATE_PLAYER_NAME = 4,
        STATE_HELP = 5,
        STATE_CONTINUE_QUESTION = 6,
        STATE_NEW_GAME_QUESTION = 7,
        STATE_INTERIOR = 8,
        STATE_NEW_PLAYER_NAME = 9,
    };

    enum EControlId : int32_t {
        ID_CONTINUE_QUESTION = 4000,
        ID_NEW_GAME_QUESTION = 4001,
        ID_PROFILE_DIALOG = 4002,
        ID_INTERIOR_DESKTOP = 4003,
        ID_HELP_DESKTOP = 4004,
        ID_DELETE_PROFILE_QUESTION = 303,
        ID_PROFILE_PANEL = 998,
        ID_BOTTOM_PANEL = 999,
        ID_NOTE_TEXT = 1008,
        ID_VERSION_TEXT = 1009,
        ID_QUESTION_TITLE = 203,
        ID_QUESTION_TEXT = 204,
    };

    enum ECommand : int32_t {
        COMMAND_PLAY = 1001,
        COMMAND_OPTIONS = 1002,
        COMMAND_PROFILES = 1003,
        COMMAND_QUIT = 1004,
        COMMAND_HELP = 1006,
        COMMAND_PROFILE_BUTTON = 1007,
        COMMAND_INTERIOR = 1011,
        COMMAND_YES = 201,
        COMMAND_NO = 202,
    };

    static constexpr const char* MAIN_MENU_PLACE_FILE = "place/MainMenuDlg.place";
    static constexpr const char* COMMON_MENU_PLACE_FILE = "place/CommonMenuDlg.place";
    static constexpr const char* VERSION_TEXT = "v1.02";
    static constexpr const char* NOTE_TEXT = "Brindlemoor 2";

    CKXMainMenuDesktop() = default;

    // The profile list the menu works on; Init takes the application's when none was given.
    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_playerProfiles = profiles; }
    Ostrel::CStdGamePlayerProfiles* GetProfiles() const noexcept { return m_playerProfiles; }

    // Builds the dialogs, hosts the interior and help desktops, darkens the screen and lets it lift
    // over the main menu (state 1). Throws CException for a missing layout, layer or child, or a
    // dialog of another class than the menu needs.
    void Init(CKXEngine* engine, KXData::CKXData* data);
    // The 1024 x 765 desktop is centred in the window: the fade covers the window, the bottom panel
    // sits on the window's bottom edge and the profile panel in its top right corner. Throws for a
    // missing panel.
    void Layout(int32_t width, int32_t height);

    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Profile changes (10) reload the interior; the notification goes on to the parent.
    bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* sender, Ostrel::CReferenced* params) override;
    // The profile button shows the current player's name; while the player has none (a fresh store's
    // first player) or there is no player, the players list's text for a free row, so that the
    // button says where a name is given.
    void OnPreDraw() override;
    void OnMenuStateRemoved(int32_t state) override;
    void ApplyMenuState(int32_t state) override;
    void OnDialogClosed(Ostrel::Controls::CBaseControl* dialog) override;

    CMenuDialog* GetMainMenuDialog() const noexcept { return m_mainMenu.get(); }
    CKXOptionsDlg* GetOptionsDialog() const noexcept { return m_options.get(); }
    KXMenu::CKXProfileDlg* GetProfileDialog() const noexcept { return m_profiles.get(); }
    KXMenu::CPlayerNameDlg* GetPlayerNameDialog() const noexcept { return m_playerName.get(); }
    Ostrel::Controls::CScreenFadeControl* GetScreenFade() const noexcept { return m_fade.get(); }
    CKXEngine* GetEngine() const noexcept { return m_engine; }

private:
    // The layer's dialog under the parent, which must be a T (of that class name).
    template <typename T>
    Ostrel::ref_ptr<T> LoadTypedDialog(const char* layer, Ostrel::Controls::CBaseControl* parent,
                                       const char* placeFile, const char* className);
    Ostrel::ref_ptr<CMenuDialog> LoadQuestion(Ostrel::Controls::CBaseControl* parent, int32_t id,
                                              const char* titleKey, const char* textKey);
    // Moves the part's desktop (when it has one) under this desktop with the id.
    void HostPartDesktop(int slot, int32_t id);
    void FadeTo(float alpha);
    // Hides the dialogs and shows the hosted screen in the slot instead of the main menu.
    void ShowHostedScreen(int32_t childId, int32_t state, int slot);
    void ReloadInterior();
    void StartNewGameFromMenu();

    Ostrel::ref_ptr<CMenuDialog> m_mainMenu;
    Ostrel::ref_ptr<CKXOptionsDlg> m_options;
    Ostrel::ref_ptr<KXMenu::CKXProfileDlg> m_profiles;
    Ostrel::ref_ptr<KXMenu::CPlayerNameDlg> m_playerName;
    Ostrel::ref_ptr<Ostrel::Controls::CScreenFadeControl> m_fade;
    CKXEngine* m_engine = nullptr;
    Ostrel::CStdGamePlayerProfiles* m_playerProfiles = nullptr;
    Ostrel::CString m_noNameText;
};
