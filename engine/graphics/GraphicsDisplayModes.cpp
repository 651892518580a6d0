#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsLog_local.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;
constexpr int kModesPerLogLine = 4;

// A size turned by quarter turns: odd turns exchange the sides; both come out non-negative.
void TurnSize(int turns, int32_t& width, int32_t& height) noexcept
{
    if ((turns & 1) != 0) {
        std::swap(width, height);
    }
    width = width < 0 ? -width : width;
    height = height < 0 ? -height : height;
}

float AspectValue(const CAspectRatio& aspect) noexcept
{
    return aspect.height == 0 ? 0.0f : static_cast<float>(aspect.width) / static_cast<float>(aspect.height);
}

bool VideoModeLess(const CVideoMode& a, const CVideoMode& b) noexcept
{
    const float aspectA = AspectValue(a.aspect);
    const float aspectB = AspectValue(b.aspect);
    if (aspectA != aspectB) {
        return aspectA < aspectB;
    }
    if (a.width != b.width) {
        return a.width < b.width;
    }
    if (a.refreshRate != b.refreshRate) {
        return a.refreshRate < b.refreshRate;
    }
    if (a.bitsPerPixel != b.bitsPerPixel) {
        return a.bitsPerPixel < b.bitsPerPixel;
    }
    return static_cast<int64_t>(a.width) * a.height < static_cast<int64_t>(b.width) * b.height;
}

void SetBitsFromDesktop(CDisplayMode& mode, int32_t desktopBitsPerPixel) noexcept
{
    mode.colourBits = desktopBitsPerPixel >= 24 ? 24 : 16;
    mode.alphaBits = desktopBitsPerPixel == 32 ? 8 : 0;
}

const char* FullscreenText(const CDisplayMode& mode) noexcept
{
    return mode.fullscreen ? "Fullscreen" : "Windowed";
}

} // namespace

void CGraphics::FindVideoModes()
{
    if (!m_videoModes.empty()) {
        return;
    }
    CLogSection section("Find VideoModes", kLogSectionLevel);
    CVideoMode desktop;
    if (ReadDesktopMode(desktop)) {
        desktop.aspect.Set(desktop.width, desktop.height);
    } else {
        desktop = CVideoMode{};
    }
    CVideoMode mode;
    for (int index = 0; ReadDisplayMode(index, mode); ++index) {
        if (mode.bitsPerPixel <= 15) {
            continue;
        }
        mode.flags = 0;
        mode.aspect.Set(mode.width, mode.height);
        const bool known = std::any_of(m_videoModes.begin(), m_videoModes.end(),
                                       [&](const CVideoMode& listed) { return listed.IsSameMode(mode); });
        if (!known) {
            m_videoModes.push_back(mode);
        }
    }
    m_desktopMode = desktop;
    static bool s_modesLogged = false;
    if (!s_modesLogged) {
        s_modesLogged = true;
        LogVideoModes();
    }
}

void CGraphics::LogVideoModes()
{
    const CVideoMode& desktop = m_desktopMode;
    LogWriteLine("Desktop : %dx%dx%d %d Hz (%dx%d)", desktop.width, desktop.height, desktop.bitsPerPixel,
                 desktop.refreshRate, desktop.aspect.width, desktop.aspect.height);
    CLogSection section("Supported resolutions", kLogSectionLevel);
    std::stable_sort(m_videoModes.begin(), m_videoModes.end(), VideoModeLess);
    for (size_t first = 0; first < m_videoModes.size(); first += kModesPerLogLine) {
        CString line;
        const size_t end = std::min(first + kModesPerLogLine, m_videoModes.size());
        for (size_t index = first; index < end; ++index) {
            const CVideoMode& mode = m_videoModes[index];
            if (index > first) {
                line += ", ";
            }
            line += FormatString("%4d x%4d x%d %3d Hz (%2d:%2d)", mode.width, mode.height, mode.bitsPerPixel,
                                 mode.refreshRate, mode.aspect.width, mode.aspect.height);
        }
        LogWriteLine("%s", line.c_str());
    }
}

void CGraphics::AdjustVideoMode(CDisplayMode& mode)
{
    if (mode.gameWidth <= 0 || mode.gameHeight <= 0) {
        ThrowException("AdjustVideoMode : Invalid game size %dx%d", mode.gameWidth, mode.gameHeight);
    }
    if (mode.forceWindowed) {
        mode.fullscreen = false;
    }
    if (mode.forceFullscreen) {
        mode.fullscreen = true;
    }
    CLogSection section("Adjust Display Resolution", kLogSectionLevel);
    LogWriteLine("Before: %dx%dx%d %d Hz %s", mode.displayWidth, mode.displayHeight, mode.colourBits,
                 mode.refreshRate, FullscreenText(mode));

    const CVideoMode& desktop = m_desktopMode;
    if (mode.displayWidth > desktop.width || mode.displayHeight > desktop.height) {
        mode.fullscreen = true;
    }
    const CAspectRatio gameAspect(mode.gameWidth, mode.gameHeight);
    const bool narrower = static_cast<int64_t>(gameAspect.width) * desktop.aspect.height <
                          static_cast<int64_t>(desktop.aspect.width) * gameAspect.height;
    if (m_letterboxAllowed && SupportsLetterbox() && mode.fullscreen && narrower) {
        mode.widescreen = true;
        mode.displayWidth = desktop.width;
        mode.displayHeight = desktop.height;
        const auto scaledWidth =
            static_cast<int32_t>(static_cast<int64_t>(mode.gameWidth) * desktop.height / mode.gameHeight);
        mode.gameAreaLeft = (desktop.width - scaledWidth) / 2;
        mode.gameAreaTop = 0;
        mode.gameAreaRight = mode.gameAreaLeft + scaledWidth;
        mode.gameAreaBottom = desktop.height;
    } else {
        mode.widescreen = false;
        mode.displayWidth = mode.gameWidth;
        mode.displayHeight = mode.gameHeight;
        mode.gameAreaLeft = 0;
        mode.gameAreaTop = 0;
        mode.gameAreaRight = mode.gameWidth;
        mode.gameAreaBottom = mode.gameHeight;
    }
    if (m_application != nullptr) {
        m_application->AdjustFloatVideoModes(mode, *this);
    }
    if (mode.fullscreen) {
        FitVideoModeDepth(mode);
    } else {
        SetBitsFromDesktop(mode, desktop.bitsPerPixel);
    }
    LogFinalVideoMode(mode);
}

void CGraphics::FitVideoModeDepth(CDisplayMode& mode) const
{
    const CVideoMode& desktop = m_desktopMode;
    int32_t wantedDepth = mode.colourBits <= 16 ? 16 : 32;
    int32_t width = mode.displayWidth;
    int32_t height = mode.displayHeight;
    TurnSize(m_application != nullptr ? m_application->GetOrientation() : 0, width, height);
    const auto hasSize = [&](const CVideoMode& listed) { return listed.width == width && listed.height == height; };

    int32_t lastDepth = 0;
    bool wantedFound = false;
    for (const CVideoMode& listed : m_videoModes) {
        if (hasSize(listed)) {
            lastDepth = listed.bitsPerPixel;
            if (lastDepth == wantedDepth) {
                wantedFound = true;
                break;
            }
        }
    }
    if (!wantedFound && lastDepth > 0) {
        wantedDepth = lastDepth;
    }
    mode.colourBits = wantedDepth >= 24 ? 24 : 16;
    mode.alphaBits = wantedDepth == 32 ? 8 : 0;

    bool rateFound = false;
    int32_t rate = 0;
    for (const CVideoMode& listed : m_videoModes) {
        if (!hasSize(listed) || listed.bitsPerPixel != wantedDepth) {
            continue;
        }
        if (!rateFound) {
            rate = listed.refreshRate;
            rateFound = true;
        } else if (listed.refreshRate > rate && rate <= desktop.refreshRate) {
            rate = listed.refreshRate;
        }
    }
    if (rateFound) {
        mode.refreshRate = rate;
        return;
    }
    LogError("AdjustVideoMode : Unsupported video mode %dx%dx%d - Set Display to Desktop mode", mode.displayWidth,
             mode.displayHeight, wantedDepth);
    mode.displayWidth = desktop.width;
    mode.displayHeight = desktop.height;
    mode.refreshRate = desktop.refreshRate;
    SetBitsFromDesktop(mode, desktop.bitsPerPixel);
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
    int32_t desktopWidth = m_desktopMode.width;
    int32_t desktopHeight = m_desktopMode.height;
    TurnSize(turns, desktopWidth, desktopHeight);

    SWindowPlacement placement;
    if (mode.fullscreen) {
        placement.style = WindowStylePopup;
        placement.exStyle = WindowExStyleAppWindow | (mode.topmost ? WindowExStyleTopmost : 0u);
    } else {
        placement.style = WindowStyleVisible | WindowStyleCaption | WindowStyleSystemMenu | WindowStyleMinimizeBox;
        placement.exStyle = WindowExStyleAppWindow;
        if (mode.displayWidth >= desktopWidth && mode.displayHeight >= desktopHeight) {
            placement.style = WindowStyleVisible | WindowStylePopup;
        }
    }

    // Windows are sized by their client area, so the frame adds nothing to the rectangle.
    int32_t clientWidth = mode.displayWidth;
    int32_t clientHeight = mode.displayHeight;
    TurnSize(turns, clientWidth, clientHeight);
    placement.rect = {mode.windowX, mode.windowY, mode.windowX + clientWidth, mode.windowY + clientHeight};
    if (mode.fullscreen || mode.keepPosition) {
        return placement;
    }
    int32_t left = 0;
    int32_t top = 0;
    if (mode.centre) {
        left = clientWidth < m_desktopMode.width ? (m_desktopMode.width - clientWidth) / 2 : 0;
        top = clientHeight < m_desktopMode.height ? (m_desktopMode.height - clientHeight) / 2 : 0;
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
    if (span <= 0 || (start == 0 && span == gameSize)) {
        return client;
    }
    return static_cast<int32_t>(
        std::floor(static_cast<double>(gameSize) * (client - start) / span + 0.5));
}

} // namespace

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
