#pragma once

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/ConfigFile.h"
#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/Profile.h"

// The standard game configuration: display options and, when attached, the player profiles.
namespace Ostrel {

class CStdGameConfigFile : public CConfigFile {
public:
    static constexpr uint32_t ENGINE_MAGIC = 0xFDFDFDFDu;
    static constexpr uint32_t ENGINE_MAXIMUM_VERSION = 0x10000u;

    CStdGameConfigFile(uint32_t magic = ENGINE_MAGIC, uint32_t maximumVersion = ENGINE_MAXIMUM_VERSION);

    // One chunk with id = magic and the given version: the three flags, the profile list when one
    // is attached, and the three clock words. Reading refuses a chunk with another id or version.
    // Subclasses write their own chunks after it.
    bool Serialize(CArchive& archive, uint32_t version) override;

    // The display's defaults from the configuration: full screen, and 24 or 16 colour bits.
    void ApplyDisplaySettings(CDisplayMode& mode) const;

    bool IsFullScreen() const noexcept { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) noexcept { m_fullScreen = fullScreen; }
    // The game draws its cursor as a sprite instead of using the system cursor.
    bool IsDrawnCursor() const noexcept { return m_drawnCursor; }
    void SetDrawnCursor(bool drawnCursor) noexcept { m_drawnCursor = drawnCursor; }
    bool IsColour32() const noexcept { return m_colour32; }
    void SetColour32(bool colour32) noexcept { m_colour32 = colour32; }
    bool IsLoaded() const noexcept { return m_loaded; }

    // The profile list is the application's; it must outlive its attachment.
    CStdGamePlayerProfiles* GetProfiles() const noexcept { return m_profiles; }
    void AttachProfiles(CStdGamePlayerProfiles* profiles) noexcept { m_profiles = profiles; }
    // Whether the application makes a profile list for this configuration.
    bool HasProfiles() const noexcept { return m_hasProfiles; }
    void SetHasProfiles(bool hasProfiles) noexcept { m_hasProfiles = hasProfiles; }

private:
    bool m_fullScreen = true;
    bool m_drawnCursor = false;
    bool m_colour32 = false;
    // Kept in the file and restored unchanged; nothing reads them.
    uint32_t m_clockWords[3] = {};
    bool m_loaded = false;
    CStdGamePlayerProfiles* m_profiles = nullptr;
    bool m_hasProfiles = true;
};

} // namespace Ostrel
