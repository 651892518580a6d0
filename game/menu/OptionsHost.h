#pragma once

#include <cstdint>

namespace Ostrel {
class CStdGameConfigFile;
class CStdGamePlayerProfile;
} // namespace Ostrel

namespace KXMenu {

// What the options dialog needs of the application above the widget set: the configuration it
// edits, applying a profile's options, saving the profile store, and the display it runs on.
class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    // Null without a configuration.
    virtual Ostrel::CStdGameConfigFile* GetOptionsConfig() const = 0;
    virtual void ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile) = 0;
    // Writes the store and the configuration.
    virtual void SaveProfiles() = 0;
    virtual bool IsWindowed() const = 0;
    virtual void GetDesktopSize(int32_t& width, int32_t& height) const = 0;
};

} // namespace KXMenu
