#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/DisplayMode.h"
#include "engine/graphics/GraphicsTypes.h"

// The display modes and the desktop mode of the system, read once from the back end.
namespace Ostrel::Graphics {

// Where a back end reads the modes; how a platform lists them is the back end's.
class IDisplayModeSource {
public:
    // The desktop mode and the index-th display mode of the system; false when there is none.
    virtual bool ReadDesktopMode(CVideoMode& desktop) = 0;
    virtual bool ReadDisplayMode(int index, CVideoMode& mode) = 0;

protected:
    ~IDisplayModeSource() = default;
};

class CDisplayModeList {
public:
    // Reads the desktop and the modes of more than 15 bits per pixel, each size, depth and rate
    // once, unless the list holds modes already. The first read of the process is logged.
    void Find(IDisplayModeSource& source);
    // Makes the next Find read the modes and the desktop again.
    void Forget() noexcept { m_modes.clear(); }
    // Writes the desktop mode and the mode list, sorted by aspect, width, rate, depth, to the log.
    void Log();
    // The depth and refresh rate of a full-screen mode from the modes of its display size (turned
    // by `turns` quarter turns): the wanted depth when the size offers it, else the size's last; the
    // first listed rate of that depth, raised by later ones while it is not above the desktop's.
    // The desktop mode when the size is not offered.
    void FitDepth(CDisplayMode& mode, int turns) const;

    const std::vector<CVideoMode>& GetModes() const noexcept { return m_modes; }
    const CVideoMode& GetDesktop() const noexcept { return m_desktop; }

private:
    std::vector<CVideoMode> m_modes;
    CVideoMode m_desktop;
};

// A size turned by quarter turns: odd turns exchange the sides; both come out non-negative.
void TurnSize(int turns, int32_t& width, int32_t& height) noexcept;
// A window mode's colour and alpha bits from the desktop's depth.
void SetBitsFromDesktop(CDisplayMode& mode, int32_t desktopBitsPerPixel) noexcept;

} // namespace Ostrel::Graphics
