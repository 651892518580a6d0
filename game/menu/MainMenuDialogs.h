#pragma once

#include <cstdint>
#include <memory>

#include "engine/controls/Edit.h"
#include "engine/foundation/String.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/OptionsHost.h"

namespace Ostrel {
class CStdGamePlayerProfiles;
}

class CKXEngine;

// The notification a dialog sends towards its desktop after it changed the player profiles.
inline constexpr int32_t NOTIFY_PROFILES_CHANGED = 10;
// The player list asks its desktop for the name entry of a new player.
inline constexpr int32_t NOTIFY_NEW_PLAYER = 11;

// Key codes the dialogs read (numbered like DirectInput scan codes).
inline constexpr int32_t DIALOG_KEY_ESCAPE = 1;
inline constexpr int32_t DIALOG_KEY_ENTER = 28;

// The options dialog: two volume sliders that act at once, and check boxes for full screen, 32-bit
// colour and the drawn cursor that take effect on confirm.
class CKXOptionsDlg : public CMenuDialog {
public:
    static constexpr int32_t CONFIRM_BUTTON = 2001;
    static constexpr int32_t CANCEL_BUTTON = 2002;
    static constexpr int32_t FULL_SCREEN_CHECK = 2003;
    static constexpr int32_t COLOUR_CHECK = 2004;
    static constexpr int32_t CURSOR_CHECK = 2005;
    static constexpr int32_t FULL_SCREEN_LABEL = 2103;
    static constexpr int32_t FIRST_VOLUME_SLIDER = 2010;
    static constexpr int32_t SECOND_VOLUME_SLIDER = 2011;
    // The sound categories the two volumes drive.
    static constexpr int FIRST_VOLUME_CATEGORY = 1;
    static constexpr int SECOND_VOLUME_CATEGORY = 0;
    // The game's smallest canvas; full screen is offered on a desktop strictly larger.
    static constexpr int32_t MIN_CANVAS_WIDTH = 1024;
    static constexpr int32_t MIN_CANVAS_HEIGHT = 765;

    CKXOptionsDlg();
    ~CKXOptionsDlg() override;

    // The dialog keeps the screen engine; the profiles are the application's (neither owned).
    void SetEngine(CKXEngine* engine, Ostrel::CStdGamePlayerProfiles* profiles) noexcept
    {
        m_engine = engine;
        m_profiles = profiles;
    }
    CKXEngine* GetEngine() const noexcept { return m_engine; }
    // The application's side of confirm; without one, confirm stores what it can and closes.
    void SetHost(std::unique_ptr<KXMenu::IOptionsHost> host);
    KXMenu::IOptionsHost* GetHost() const noexcept { return m_host.get(); }

    // Whether the full-screen box is offered: in a window always, in full screen on a desktop
    // strictly larger than the smallest canvas in both directions.
    static bool OffersFullScreen(bool windowed, int32_t desktopWidth, int32_t desktopHeight) noexcept;

    // A moved volume slider (code 0) sets its sound category at once and, with a current profile,
    // the profile's volume; other codes go on to the parent.
    bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* sender, Ostrel::CReferenced* params) override;
    // Loads the check boxes from the configuration and the sliders from the profile (whole
    // percentages), and offers full screen where it can be used.
    bool OnShow() override;
    // Confirm stores, applies, saves and closes; cancel only closes. Every command is answered.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Escape closes the dialog.
    bool OnKeyDown(int32_t key, int32_t flags) override;

private:
    void Confirm();

    CKXEngine* m_engine = nullptr;
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
    std::unique_ptr<KXMenu::IOptionsHost> m_host;
};

namespace KXMenu {

// Asks for a player's name in its edit 103. While a name is required the dialog cannot be left by
// its button 102 or Escape; hiding the dialog drops the requirement.
class CPlayerNameDlg : public CMenuDialog {
public:
    static constexpr int32_t OK_BUTTON = 101;
    static constexpr int32_t LEAVE_BUTTON = 102;
    static constexpr int32_t NAME_EDIT = 103;
    // The control id of the player list among the desktop's children.
    static constexpr int32_t PLAYER_LIST_ID = 4002;

    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }
    // The name the edit suggests; never a valid name itself.
    void SetDefaultName(const Ostrel::CString& name) { m_defaultName = name; }

    // Trims the name in place; valid when not empty, not the suggested name and no profile has it
    // (in any letter case).
    bool IsNameValid(Ostrel::CString& name) const;

    // OK (101) with a valid name names the unnamed current profile, or adds a new one and hides the
    // player list; then the dialog hides. Any other button hides it.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Suggests the default name, selected, and gives the edit the focus.
    bool OnShow() override;
    // Clears the edit.
    bool OnHide() override;
    // OK is enabled only for a valid name.
    void OnPreDraw() override;
    // Enter clicks OK while it is enabled; Escape leaves unless a name is required.
    bool OnKeyUp(int32_t key, int32_t flags) override;

    // Disables child 102 while set and enables it again when cleared; a dialog without that
    // child only keeps the flag.
    void SetNameRequired(bool required);
    bool IsNameRequired() const noexcept { return m_nameRequired; }

    void Hide() override;

    // Adds a profile of that name, makes it current and tells the parent (notification 10).
    // False, and nothing changes, for a name the list already holds or without profiles.
    bool AddPlayer(const Ostrel::CString& name);

private:
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
    Ostrel::CString m_defaultName;
    bool m_nameRequired = false;
};

// The profiles dialog: choosing and deleting players.
// Stand-in: it lists the players in one label and offers a new player and close; the rows that
// choose and delete players come with the full dialog.
class CKXProfileDlg : public CMenuDialog {
public:
    // The name field: the engine's filter, then no kana (U+3040 to U+30FF) and no CJK ideographs
    // (U+4E00 to U+9FBF), which the game's fonts do not carry.
    class CEdit : public CKXBaseControl<Ostrel::Controls::CEdit> {
    public:
        char16_t FilterChar(char16_t c) override;
    };

    static constexpr int32_t NEW_PLAYER_BUTTON = 301;
    static constexpr int32_t PLAYER_LIST = 310;
    static constexpr int32_t CLOSE_BUTTON = 1044;

    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }

    // 301 asks the desktop for a new player's name (notification 11); any other button closes.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Enter and Escape close the dialog.
    bool OnKeyUp(int32_t key, int32_t flags) override;
    // The list shows every player, the current one marked.
    void OnPreDraw() override;
    // Says once in the log what the stand-in leaves out.
    bool OnShow() override;

    // Makes the profile at the index current and tells the parent (notification 10); false for an
    // index outside the list.
    bool SelectProfile(int32_t index);
    // Deletes the profile at the index and tells the parent; false for an index outside the list.
    bool DeleteProfile(int32_t index);

private:
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
};

} // namespace KXMenu

namespace KXMenu {

// A question with two answers: a button hides the dialog and hands its command to the parent, which
// tells the question by the dialog's id and the answer by the command (201 yes, 202 no). It grows
// and fades in and out over half a second.
class CYesNoDlg : public CMenuDialog {
public:
    // Swallowed while the dialog grows or shrinks: a second click during the hide would otherwise
    // answer the question twice. Else the dialog hides and the command goes on to the parent.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override { DrawAnimated(context); }
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }
};

// The help dialog ("HelpDlg"): six pages (children 2006 to 2011), one shown at a time, turned by
// next (2002) and previous (2003); close (2001) hides the help desktop, its parent. The page stays
// while the dialog lives.
class CKXHelpLogDlg : public CMenuDialog {
public:
    static constexpr int32_t CONTROL_ID = 100;
    static constexpr int32_t CLOSE_BUTTON = 2001;
    static constexpr int32_t NEXT_BUTTON = 2002;
    static constexpr int32_t PREVIOUS_BUTTON = 2003;
    static constexpr int32_t FIRST_PAGE = 2006;
    static constexpr int32_t LAST_PAGE = 2011;
    static constexpr int32_t PAGE_COUNT = LAST_PAGE - FIRST_PAGE + 1;

    // Makes the page current and shows it alone; a missing page throws the engine exception.
    void ShowPage(int32_t page);
    int32_t GetPage() const noexcept { return m_page; }
    // Every command is answered; next and previous stop at the ends.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Next is disabled on the last page, previous on the first.
    void OnPreDraw() override;

private:
    int32_t m_page = FIRST_PAGE;
};

} // namespace KXMenu
