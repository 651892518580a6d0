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

// Key codes the dialogs read (numbered like DirectInput scan codes).
inline constexpr int32_t DIALOG_KEY_ESCAPE = 1;
inline constexpr int32_t DIALOG_KEY_ENTER = 28;

// The options dialog: two volume sliders that act at once, and check boxes for full screen, 32-bit
// colour and the drawn cursor that take effect on confirm. Cancel and Escape put back the volumes
// the dialog found when it opened.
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
    // Notes the volumes in force, loads the check boxes from the configuration and the sliders from
    // the profile (whole percentages), and offers full screen where it can be used.
    bool OnShow() override;
    // Confirm stores, applies, saves and closes; cancel restores the volumes found and closes.
    // Every command is answered.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Escape cancels.
    bool OnKeyDown(int32_t key, int32_t flags) override;

private:
    // The volumes in force when the dialog opened: the profile's and the sound categories'.
    struct SFoundVolumes {
        // Nothing to put back before the dialog has shown.
        bool noted = false;
        bool profile = false;
        float first = 1.0f;
        float second = 1.0f;
        float firstCategory = 1.0f;
        float secondCategory = 1.0f;
    };

    void Confirm();
    void Cancel();

    CKXEngine* m_engine = nullptr;
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
    std::unique_ptr<KXMenu::IOptionsHost> m_host;
    SFoundVolumes m_found;
};

namespace KXMenu {

// Asks for a player's name in its edit 103. While a name is required (the first player) the dialog
// cannot be left by its button 102 or Escape; hiding the dialog drops the requirement. It grows and
// fades in and out over half a second, and answers no button while it grows.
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
    // Clears the edit and the requirement of a name.
    bool OnHide() override;
    // OK is enabled only for a valid name.
    void OnPreDraw() override;
    // Enter clicks OK while it is enabled; Escape leaves unless a name is required.
    bool OnKeyUp(int32_t key, int32_t flags) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override { DrawAnimated(context); }
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }

    // Disables child 102 while set and enables it again when cleared; a dialog without that
    // child only keeps the flag.
    void SetNameRequired(bool required);
    bool IsNameRequired() const noexcept { return m_nameRequired; }

    // Adds a profile of that name, makes it current and tells the parent (notification 10).
    // False, and nothing changes, for a name the list already holds or without profiles.
    bool AddPlayer(const Ostrel::CString& name);

private:
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
    Ostrel::CString m_defaultName;
    bool m_nameRequired = false;
};

// The player list: five row panels (101 to 105), each with the player's name button (301) and a
// delete button (302), and a close button (1044). The rows follow the profile list every frame. A
// name makes its player current; an empty row asks the desktop for a new player's name (menu state
// 4) above the list; a delete asks the question 303 first and removes the player on its yes (201).
// It grows and fades in and out over half a second.
class CKXProfileDlg : public CMenuDialog {
public:
    // The name field: the engine's filter, then no kana (U+3040 to U+30FF) and no CJK ideographs
    // (U+4E00 to U+9FBF), which the game's fonts do not carry.
    class CEdit : public CKXBaseControl<Ostrel::Controls::CEdit> {
    public:
        char16_t FilterChar(char16_t c) override;
    };

    static constexpr int32_t FIRST_ROW = 101;
    static constexpr int32_t ROW_COUNT = 5;
    static constexpr int32_t NAME_BUTTON = 301;
    static constexpr int32_t DELETE_BUTTON = 302;
    static constexpr int32_t DELETE_QUESTION = 303;
    static constexpr int32_t YES_COMMAND = 201;
    static constexpr int32_t CLOSE_BUTTON = 1044;
    // The desktop's menu state of the name entry for a new player.
    static constexpr int32_t NEW_PLAYER_STATE = 4;
    static constexpr uint32_t OCCUPIED_ROW_COLOUR = 0xFFFFFFFFu;
    static constexpr uint32_t EMPTY_ROW_COLOUR = 0xFFC0C0C0u;

    CKXProfileDlg();
    ~CKXProfileDlg() override;

    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }
    // What an empty row's name button says.
    void SetEmptyRowText(const Ostrel::CString& text) { m_emptyRowText = text; }
    // The application's side of choosing a player (its options applied); without one the choice
    // only changes the current profile.
    void SetHost(std::unique_ptr<KXMenu::IOptionsHost> host);

    // The row a confirmed deletion removes; kept between deletions.
    int32_t GetDeleteRow() const noexcept { return m_deleteRow; }
    // The row (0 to 4) of a control inside a row panel, else -1.
    static int32_t RowOf(const Ostrel::Controls::CBaseControl* control);

    // Every command ends here. See the class comment; the row of a row's button is the row its
    // source stands in, and the row under the mouse only for a source outside the rows.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Enter and Escape click the close button.
    bool OnKeyUp(int32_t key, int32_t flags) override;
    // Names (or the empty-row text), tints, the current player's check and the delete buttons.
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override { DrawAnimated(context); }
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }

    // Tells the parent that the current player or the list changed (notification 10).
    void NotifyProfileChanged();

private:
    // Makes the row's player current, applies the player's options, tells the parent and closes;
    // an empty row asks for a new player.
    void ChooseRow(int32_t row);
    // Remembers an occupied row and asks the question; nothing with one player or for an empty row.
    void AskToDelete(int32_t row);
    // The question's yes: removes the remembered row while it is in the list and not the last one.
    void DeleteChosenRow();

    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
    Ostrel::CString m_emptyRowText;
    std::unique_ptr<KXMenu::IOptionsHost> m_host;
    int32_t m_deleteRow = 0;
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
