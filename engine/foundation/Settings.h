#pragma once

#include <cstdint>
#include <span>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/String.h"
#include "engine/foundation/XmlNode.h"

// The small XML settings file beside the program (root "app_settings"), read before anything else
// is created: renderer back end, full screen, colour depth, data source, log level and where the
// user files go.
namespace Ostrel {

// What the settings file gave; -1 (or no driver) means not given.
struct CSettingsRecord {
    int32_t fullscreen = -1;
    int32_t bpp32 = -1;
    int32_t updateRate = -1;
    int32_t frameCap = -1;
    // Index into the driver short names handed to ReadSettingsFile; -1 leaves the automatic choice.
    int32_t driverIndex = -1;
    double speedFactor = 1.0;
    int32_t verticalSync = -1;
    int32_t width = -1;
    int32_t height = -1;
    int32_t topmost = -1;
};

// The application's side of the settings file.
class ISettingsFileTarget {
public:
    virtual ~ISettingsFileTarget() = default;

    virtual void SetDebug(bool debug) = 0;
    virtual void SetPackFile(bool packFile) = 0;
    // `save_local` moves the log and the profiles: the flag is set, the data folder resolved again
    // and, only when logging is on, the log reopened at the new log path.
    virtual void SetUsePerMachineFolder(bool usePerMachineFolder) = 0;
    virtual void ResolveDataFolder() = 0;
    virtual bool IsLoggingOn() const = 0;
    virtual void ReopenLog() = 0;
    // The application's own part of the file (the ReadSettings slot).
    virtual void ReadSettings(CSettingsRecord& record, const CXMLNode& root) = 0;
};

// Reads the settings file `fileName` (relative to the current folder) into `record` and `target`.
// An empty name or a missing file reads nothing; malformed XML throws the XML reader's CException.
// `driverShortNames` are the renderer back ends' short names, matched in any letter case (the
// last match wins). Values that are not understood keep their defaults with a "WARNING: " line.
void ReadSettingsFile(const char* fileName, std::span<const char* const> driverShortNames,
                      ISettingsFileTarget& target, CSettingsRecord& record);

// The `render` element's `window_size` ("1024,768"). False, with a "WARNING: " line for a value
// that is not two positive integers, when it does not give a size.
bool ReadWindowSizeSetting(const CXMLNode& root, int32_t& width, int32_t& height);

// The record's display choices over the mode: full screen, colour depth (24 or 16 bits), vertical
// sync and topmost, each only when given.
void ApplySettingsToDisplayMode(const CSettingsRecord& record, CDisplayMode& mode);

} // namespace Ostrel
