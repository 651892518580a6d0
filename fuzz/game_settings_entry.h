#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Settings.h"
#include "fuzz/memory_path.h"
#include "game/app/KXGameApplication.h"

// The settings file read by the game's application: its own "game" element (the debug keys and
// the frame-rate text), then the engine's window size, and the resulting display mode checked
// against a desktop. Shared by the libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline constexpr const char* GAME_SETTINGS_DRIVERS[] = {"D3D8", "OpenGL", "SFTW"};

// The game's application without the parts that reach outside the process: the per-user folder
// and the log file stay untouched.
class CFuzzGameApplication final : public CKXGameApplication {
public:
    void ResolveDataFolder() override {}
    bool IsLoggingOn() const override { return false; }
    void ReopenLog() override {}
};

inline int RunGameSettingsInput(const uint8_t* data, size_t size)
{
    const CMemoryPath bytes(data, size);
    if (bytes.GetPath().empty()) {
        return 0;
    }
    // Both the file and the game's defaults change the log level: every input starts from the same one.
    const int level = Ostrel::CLog::GetInstance()->GetLevel();
    {
        const std::unique_ptr<CFuzzGameApplication> application = CKXGameApplication::Create<CFuzzGameApplication>();
        Ostrel::CSettingsRecord record;
        try {
            Ostrel::ReadSettingsFile(bytes.GetPath().c_str(), GAME_SETTINGS_DRIVERS, *application, record);
            Ostrel::CDisplayMode mode;
            mode.gameWidth = application->GetWindowWidth();
            mode.gameHeight = application->GetWindowHeight();
            Ostrel::ApplySettingsToDisplayMode(record, mode);
            CKXGameApplication::CheckDisplayMode(false, 1366, 800, mode);
            CKXGameApplication::CheckDisplayMode(mode.fullscreen, 800, 600, mode);
        } catch (const Ostrel::CException&) {
            // Malformed XML: the application reports it and stops.
        }
    }
    Ostrel::CLog::GetInstance()->SetLevel(level);
    return 0;
}

} // namespace OstrelFuzz
