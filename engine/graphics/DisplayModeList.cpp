/*
 * Reads the system's display modes once into a filtered list without duplicates and fits a
 * requested full-screen mode to it. Find must run before FitDepth, which otherwise sees an empty
 * list and falls back to the stored desktop mode. The order of the list matters: FitDepth picks by
 * position, and Log sorts the list in place.
 */
#include "engine/graphics/DisplayModeList.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Log.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;
constexpr int kModesPerLogLine = 4;

float AspectValue(const CAspectRatio& aspect) noexcept
{
    // A zero height gives 0 instead of a division by zero, so such modes sort first.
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
    // Multiplied in 64 bits so that large sizes cannot overflow.
    return static_cast<int64_t>(a.width) * a.height < static_cast<int64_t>(b.width) * b.height;
}

} // namespace

void TurnSize(int turns, int32_t& width, int32_t& height) noexcept
{
    // Only the lowest bit counts: one or three turns make 800x600 into 600x800, two leave it
    // alone.
    if ((turns & 1) != 0) {
        std::swap(width, height);
    }
    width = width < 0 ? -width : width;
    height = height < 0 ? -height : height;
}

void SetBitsFromDesktop(CDisplayMode& mode, int32_t desktopBitsPerPixel) noexcept
{
    // A 32-bit desktop gives 24 colour and 8 alpha bits, a 24-bit one 24 and 0, a 16-bit one 16
    // and 0.
    mode.colourBits = desktopBitsPerPixel >= 24 ? 24 : 16;
    mode.alphaBits = desktopBitsPerPixel == 32 ? 8 : 0;
}

void CDisplayModeList::Find(IDisplayModeSource& source)
{
    // A read that yielded no modes leaves the list empty, so the next call asks the source again.
    if (!m_modes.empty()) {
        return;
    }
    CLogSection section("Find VideoModes", kLogSectionLevel);
    CVideoMode desktop;
    if (source.ReadDesktopMode(desktop)) {
        desktop.aspect.Set(desktop.width, desktop.height);
    } else {
        // Drops whatever a failed read may have left in the structure.
        desktop = CVideoMode{};
    }
    CVideoMode mode;
    for (int index = 0; source.ReadDisplayMode(index, mode); ++index) {
        if (mode.bitsPerPixel <= 15) {
            continue;
        }
        mode.flags = 0;
        mode.aspect.Set(mode.width, mode.height);
        const bool known = std::any_of(m_modes.begin(), m_modes.end(),
                                       [&](const CVideoMode& listed) { return listed.IsSameMode(mode); });
        if (!known) {
            m_modes.push_back(mode);
        }
    }
    m_desktop = desktop;
    // Shared by all lists in the process, so later lists and reads are neither logged nor sorted
    // here.
    static bool s_modesLogged = false;
    if (!s_modesLogged) {
        s_modesLogged = true;
        Log();
    }
}

void CDisplayModeList::Log()
{
    const CVideoMode& desktop = m_desktop;
    LogWriteLine("Desktop : %dx%dx%d %d Hz (%dx%d)", desktop.width, desktop.height, desktop.bitsPerPixel,
                 desktop.refreshRate, desktop.aspect.width, desktop.aspect.height);
    CLogSection section("Supported resolutions", kLogSectionLevel);
    // Reorders the member itself, which changes what GetModes shows and which entries FitDepth
    // meets first.
    std::stable_sort(m_modes.begin(), m_modes.end(), VideoModeLess);
    for (size_t first = 0; first < m_modes.size(); first += kModesPerLogLine) {
        CString line;
        const size_t end = std::min(first + kModesPerLogLine, m_modes.size());
        for (size_t index = first; index < end; ++index) {
            const CVideoMode& mode = m_modes[index];
            if (index > first) {
                line += ", ";
            }
            line += FormatString("%4d x%4d x%d %3d Hz (%2d:%2d)", mode.width, mode.height, mode.bitsPerPixel,
                                 mode.refreshRate, mode.aspect.width, mode.aspect.height);
        }
        LogWriteLine("%s", line.c_str());
    }
}

void CDisplayModeList::FitDepth(CDisplayMode& mode, int turns) const
{
    const CVideoMode& desktop = m_desktop;
    int32_t wantedDepth = mode.colourBits <= 16 ? 16 : 32;
    int32_t width = mode.displayWidth;
    int32_t height = mode.displayHeight;
    TurnSize(turns, width, height);
    const auto hasSize = [&](const CVideoMode& listed) { return listed.width == width && listed.height == height; };

    int32_t lastDepth = 0;
    bool wantedFound = false;
    for (const CVideoMode& listed : m_modes) {
        if (hasSize(listed)) {
            lastDepth = listed.bitsPerPixel;
            if (lastDepth == wantedDepth) {
                wantedFound = true;
                break;
            }
        }
    }
    // The size exists but not in the wanted depth. If it is listed only with 16 bits, a request
    // for 32 becomes 16 colour bits and no alpha.
    if (!wantedFound && lastDepth > 0) {
        wantedDepth = lastDepth;
    }
    mode.colourBits = wantedDepth >= 24 ? 24 : 16;
    mode.alphaBits = wantedDepth == 32 ? 8 : 0;

    bool rateFound = false;
    int32_t rate = 0;
    for (const CVideoMode& listed : m_modes) {
        if (!hasSize(listed) || listed.bitsPerPixel != wantedDepth) {
            continue;
        }
        if (!rateFound) {
            rate = listed.refreshRate;
            // The rate may climb while it is at or below the desktop's, so it can end one step
            // above. With a 60 Hz desktop and listed rates 50, 60, 75, 144, it goes 50, 60, 75 and
            // stops there.
            rateFound = true;
        } else if (listed.refreshRate > rate && rate <= desktop.refreshRate) {
            rate = listed.refreshRate;
        }
    }
    if (rateFound) {
        mode.refreshRate = rate;
        return;
    }
    // Reached only when no listed mode has the size, because any listed depth of that size would
    // have supplied a rate. The desktop size is then stored as it is, without turning.
    LogError("AdjustVideoMode : Unsupported video mode %dx%dx%d - Set Display to Desktop mode", mode.displayWidth,
             mode.displayHeight, wantedDepth);
    mode.displayWidth = desktop.width;
    mode.displayHeight = desktop.height;
    mode.refreshRate = desktop.refreshRate;
    SetBitsFromDesktop(mode, desktop.bitsPerPixel);
}

} // namespace Ostrel::Graphics
