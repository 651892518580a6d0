#pragma once

#include <cstdint>

#include "engine/foundation/String.h"
#include "game/menu/MenuDialog.h"

namespace Ostrel {
class CStdGamePlayerProfiles;
}

class CKXEngine;

// The notification a dialog sends towards its desktop after it changed the player profiles.
inline constexpr int32_t NOTIFY_PROFILES_CHANGED = 10;

// The options dialog: its two volume sliders write the current player's volumes.
class CKXOptionsDlg : public CMenuDialog {
public:
    static constexpr int32_t FIRST_VOLUME_SLIDER = 2010;
    static constexpr int32_t SECOND_VOLUME_SLIDER = 2011;
    // The sound categories the two volumes drive.
    static constexpr int FIRST_VOLUME_CATEGORY = 1;
    static constexpr int SECOND_VOLUME_CATEGORY = 0;

    // The dialog keeps the screen engine; the profiles are the application's (neither owned).
    void SetEngine(CKXEngine* engine, Ostrel::CStdGamePlayerProfiles* profiles) noexcept
    {
        m_engine = engine;
        m_profiles = profiles;
    }
    CKXEngine* GetEngine() const noexcept { return m_engine; }

    // A moved volume slider (notify code 0) sets the current profile's volume to its position
    // x 0.01 and refreshes both sound categories; without a current profile nothing is written.
    bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* sender, Ostrel::CReferenced* params) override;

private:
    CKXEngine* m_engine = nullptr;
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
};

// Asks for a player's name. While a name is required the dialog cannot be left by its
// button 102; hiding the dialog drops the requirement.
class CPlayerNameDlg : public CMenuDialog {
public:
    static constexpr int32_t LEAVE_BUTTON = 102;

    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }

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
    bool m_nameRequired = false;
};

// The profiles dialog: choosing and deleting players.
class CKXProfileDlg : public CMenuDialog {
public:
    void SetProfiles(Ostrel::CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }

    // Makes the profile at the index current and tells the parent (notification 10); false for an
    // index outside the list.
    bool SelectProfile(int32_t index);
    // Deletes the profile at the index and tells the parent; false for an index outside the list.
    bool DeleteProfile(int32_t index);

private:
    Ostrel::CStdGamePlayerProfiles* m_profiles = nullptr;
};

namespace KXMenu {

// The help dialog ("HelpDlg"); its pages come from the data set of the desktop it is built on.
// Stand-in: the help screen's page turning and drawing complete this.
class CKXHelpLogDlg : public CMenuDialog {
public:
    static constexpr int32_t CONTROL_ID = 100;
};

} // namespace KXMenu
