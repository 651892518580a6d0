#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Settings.h"
#include "fuzz/memory_path.h"

// The settings file beside the program, read as the application reads it: the renderer, the
// application settings and the window size, then applied to a display mode. Shared by the
// libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline constexpr const char* SETTINGS_DRIVERS[] = {"D3D8", "OpenGL", "SFTW"};

// The application's side, as the standard application answers it.
class CFuzzSettingsTarget final : public Ostrel::ISettingsFileTarget {
public:
    void SetDebug(bool /*debug*/) override {}
    void SetPackFile(bool /*packFile*/) override {}
    void SetUsePerMachineFolder(bool /*usePerMachineFolder*/) override {}
    void ResolveDataFolder() override {}
    bool IsLoggingOn() const override { return false; }
    void ReopenLog() override {}
    void ReadSettings(Ostrel::CSettingsRecord& record, const Ostrel::CXMLNode& root) override
    {
        Ostrel::ReadWindowSizeSetting(root, record.width, record.height);
    }
};

inline int RunSettingsInput(const uint8_t* data, size_t size)
{
    const CMemoryPath bytes(data, size);
    if (bytes.GetPath().empty()) {
        return 0;
    }
    // The file may change the log level: every input starts from the same one.
    const int level = Ostrel::CLog::GetInstance()->GetLevel();
    CFuzzSettingsTarget target;
    Ostrel::CSettingsRecord record;
    try {
        Ostrel::ReadSettingsFile(bytes.GetPath().c_str(), SETTINGS_DRIVERS, target, record);
        Ostrel::CDisplayMode mode;
        Ostrel::ApplySettingsToDisplayMode(record, mode);
    } catch (const Ostrel::CException&) {
        // Malformed XML: the application reports it and stops.
    }
    Ostrel::CLog::GetInstance()->SetLevel(level);
    return 0;
}

} // namespace OstrelFuzz
