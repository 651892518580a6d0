/*
 * Settles a requested display mode against the desktop, places the window for a mode, and maps
 * client coordinates back to game coordinates. AdjustVideoMode rewrites the caller's mode in
 * place: full-screen state first, then the game area, then the application's hook, then the colour
 * depth. ComputeWindowRect reads a mode without changing it, while ClientToGame works from the
 * stored m_displayMode. The widescreen flag and game area that adjustment writes are the fields
 * ClientToGame reads to undo the bars.
 */
#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/DisplayModeList.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;

const char* FullscreenText(const CDisplayMode& mode) noexcept
{
    return mode.fullscreen ? "Fullscreen" : "Windowed";
}

} // namespace

void CGraphics::AdjustVideoMode(CDisplayMode& mode)
{
    if (mode.gameWidth <= 0 || mode.gameHeight <= 0) {
        ThrowException("AdjustVideoMode : Invalid game size %dx%d", mode.gameWidth, mode.gameHeight);
    }
    if (mode.forceWindowed) {
        mode.fullscreen = false;
    }
    // Tested after forceWindowed, so a mode with both flags set ends up full-screen.
    if (mode.forceFullscreen) {
        mode.fullscreen = true;
    }
    CLogSection section("Adjust Display Resolution", kLogSectionLevel);
    LogWriteLine("Before: %dx%dx%d %d Hz %s", mode.displayWidth, mode.displayHeight, mode.colourBits,
                 mode.refreshRate, FullscreenText(mode));

    const CVideoMode& desktop = m_displayModes.GetDesktop();
    // One oversized direction is enough: 2560x1080 on a 1920x1080 desktop goes full-screen, even
    // if forceWindowed has just cleared the flag.
    if (mode.displayWidth > desktop.width || mode.displayHeight > desktop.height) {
        mode.fullscreen = true;
    }
    const CAspectRatio gameAspect(mode.gameWidth, mode.gameHeight);
    // Cross-multiplying compares the ratios without rounding, and the 64-bit products cannot
    // overflow. A 4:3 game on a 16:9 desktop gives 4 * 9 = 36 < 16 * 3 = 48, so it is narrower.
    const bool narrower = static_cast<int64_t>(gameAspect.width) * desktop.aspect.height <
                          static_cast<int64_t>(desktop.aspect.width) * gameAspect.height;
    if (m_letterboxAllowed && SupportsLetterbox() && mode.fullscreen && narrower) {
        mode.widescreen = true;
        SetCentredGameArea(mode, desktop.width, desktop.height);
    } else {
        mode.widescreen = false;
        SetFullGameArea(mode);
    }
    // The hook runs after the game area is set and before the depth is chosen, so the depth step
    // and the final log see whatever it changed.
    if (m_application != nullptr) {
        m_application->AdjustFloatVideoModes(mode, *this);
    }
    if (mode.fullscreen) {
        m_displayModes.FitDepth(mode, m_application != nullptr ? m_application->GetOrientation() : 0);
    } else {
        SetBitsFromDesktop(mode, desktop.bitsPerPixel);
    }
    LogFinalVideoMode(mode);
}

void CGraphics::LogFinalVideoMode(const CDisplayMode& mode) const
{
    CLogSection section("Finally Selected Resolutions", kLogSectionLevel);
    const CAspectRatio gameAspect(mode.gameWidth, mode.gameHeight);
    const CAspectRatio displayAspect(mode.displayWidth, mode.displayHeight);
    LogWriteLine("Window: %dx%dx%d %s %s (%d:%d)", mode.gameWidth, mode.gameHeight, mode.colourBits,
                 mode.widescreen ? "WideScreen" : "Normal", FullscreenText(mode), gameAspect.width,
                 gameAspect.height);
    LogWriteLine("Display: %dx%dx%d %d Hz %s (%d:%d)", mode.displayWidth, mode.displayHeight, mode.colourBits,
                 mode.refreshRate, FullscreenText(mode), displayAspect.width, displayAspect.height);
}

SWindowPlacement CGraphics::ComputeWindowRect(const CDisplayMode& mode) const
{
    const int turns = m_application != nullptr ? m_application->GetOrientation() : 0;
    int32_t desktopWidth = m_displayModes.GetDesktop().width;
    int32_t desktopHeight = m_displayModes.GetDesktop().height;
    TurnSize(turns, desktopWidth, desktopHeight);

    SWindowPlacement placement;
    if (mode.fullscreen) {
        placement.style = WindowStylePopup;
        placement.exStyle = WindowExStyleAppWindow | (mode.topmost ? WindowExStyleTopmost : 0u);
    } else {
        placement.style = WindowStyleVisible | WindowStyleCaption | WindowStyleSystemMenu | WindowStyleMinimizeBox;
        placement.exStyle = WindowExStyleAppWindow;
        // A window that covers the desktop both ways loses its caption: with no turns on a
        // 1920x1080 desktop, 1920x1080 becomes a popup but 1920x1000 keeps its frame.
        if (mode.displayWidth >= desktopWidth && mode.displayHeight >= desktopHeight) {
            placement.style = WindowStyleVisible | WindowStylePopup;
        }
    }

    // Windows are sized by their client area, so the frame adds nothing to the rectangle.
    int32_t clientWidth = mode.displayWidth;
    int32_t clientHeight = mode.displayHeight;
    TurnSize(turns, clientWidth, clientHeight);
    placement.rect = {mode.windowX, mode.windowY, mode.windowX + clientWidth, mode.windowY + clientHeight};
    // These modes keep windowX and windowY; otherwise the position is replaced below, by 0,0 when
    // centring is off.
    if (mode.fullscreen || mode.keepPosition) {
        return placement;
    }
    int32_t left = 0;
    int32_t top = 0;
    if (mode.centre) {
        // A 1280 wide client on a 1920 wide desktop starts at 320. A client as large as the
        // desktop or larger starts at 0, never at a negative position.
        left = clientWidth < m_displayModes.GetDesktop().width ? (m_displayModes.GetDesktop().width - clientWidth) / 2 : 0;
        top = clientHeight < m_displayModes.GetDesktop().height ? (m_displayModes.GetDesktop().height - clientHeight) / 2 : 0;
    }
    placement.rect = {left, top, left + clientWidth, top + clientHeight};
    return placement;
}

namespace {

// One axis of the client area onto the game: the span [start, end) of the client that shows the
// game covers the game's size.
int32_t ClientAxisToGame(int32_t client, int32_t start, int32_t end, int32_t gameSize)
{
    const int32_t span = end - start;
    // An empty span would divide by zero below, and an unscaled span starting at 0 needs no
    // mapping.
    if (span <= 0 || (start == 0 && span == gameSize)) {
        return client;
    }
    // With a span of 240 to 1680 and a game width of 800, client 960 gives 400. Client 0 gives
    // -132.83 before rounding down, hence -133; a plain cast would cut towards zero and give -132.
    return static_cast<int32_t>(
        std::floor(static_cast<double>(gameSize) * (client - start) / span + 0.5));
}

} // namespace

// Results are not clamped: a point on a bar or outside the client can come out negative or beyond
// the game size.
void CGraphics::ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const
{
    const CDisplayMode& mode = m_displayMode;
    // Between side bars (or bars above and below) the game shows in its game area only.
    const bool barred = mode.widescreen && mode.gameAreaRight > mode.gameAreaLeft &&
                        mode.gameAreaBottom > mode.gameAreaTop;
    if (barred) {
        gameX = ClientAxisToGame(clientX, mode.gameAreaLeft, mode.gameAreaRight, mode.gameWidth);
        gameY = ClientAxisToGame(clientY, mode.gameAreaTop, mode.gameAreaBottom, mode.gameHeight);
    } else {
        gameX = ClientAxisToGame(clientX, 0, mode.displayWidth, mode.gameWidth);
        gameY = ClientAxisToGame(clientY, 0, mode.displayHeight, mode.gameHeight);
    }
}

} // namespace Ostrel::Graphics
