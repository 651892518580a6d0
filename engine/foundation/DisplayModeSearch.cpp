#include "engine/foundation/DisplayModeSearch.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

float RatioOf(const CAspectRatio& aspect)
{
    return aspect.height == 0 ? 0.0f
                              : static_cast<float>(aspect.width) / static_cast<float>(aspect.height);
}

// The first size whose ratio is nearest to `ratio`, or null for an empty list.
const CVideoModeSize* FindNearestRatio(const std::vector<CVideoModeSize>& sizes, float ratio)
{
    const CVideoModeSize* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const CVideoModeSize& size : sizes) {
        const float distance = std::fabs(RatioOf(size.aspect) - ratio);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &size;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The smallest multiple of the desktop's ratio that covers the minimum canvas, when it stays
// within the maximum canvas. A ratio with a zero side has no multiples.
bool FindDesktopRatioSize(const CFloatVideoModeContext& context, CVideoModeSize& found)
{
    const int64_t aspectWidth = context.desktopAspect.width;
    const int64_t aspectHeight = context.desktopAspect.height;
    if (aspectWidth <= 0 || aspectHeight <= 0) {
        return false;
    }
    const int64_t minimumWidth = context.minimumCanvasWidth;
    const int64_t minimumHeight = context.minimumCanvasHeight;
    int64_t factor = std::max<int64_t>({minimumWidth / aspectWidth, minimumHeight / aspectHeight, 1});
    while (factor * aspectWidth < minimumWidth || factor * aspectHeight < minimumHeight) {
        ++factor;
    }
    const int64_t width = factor * aspectWidth;
    const int64_t height = factor * aspectHeight;
    if (width > context.maximumCanvasWidth || height > context.maximumCanvasHeight) {
        return false;
    }
    found = CVideoModeSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    return true;
}

void SetGameArea(CDisplayMode& mode, const CFloatVideoModeContext& context)
{
    const CAspectRatio gameAspect(mode.gameWidth, mode.gameHeight);
    const CAspectRatio& desktopAspect = context.desktopAspect;
    const bool narrower = int64_t{desktopAspect.height} * gameAspect.width <
                          int64_t{desktopAspect.width} * gameAspect.height;
    if (context.keepAspect && mode.gameHeight > 0 && narrower) {
        SetCentredGameArea(mode, context.desktopWidth, context.desktopHeight);
        mode.widescreen = true;
        return;
    }
    SetFullGameArea(mode);
    mode.widescreen = false;
}

std::vector<CVideoModeSize> FindCandidates(const CFloatVideoModeContext& context, float desktopRatio)
{
    std::vector<CVideoModeSize> candidates;
    if (context.minimumCanvasWidth < context.maximumCanvasWidth ||
        context.minimumCanvasHeight < context.maximumCanvasHeight) {
        LogError("Trying to find closest desktop aspect ratio in float modes");
        CVideoModeSize found;
        if (FindDesktopRatioSize(context, found)) {
            LogError("Find one: %dx%d (%d:%d)", found.width, found.height, found.aspect.width,
                     found.aspect.height);
            candidates.push_back(found);
            return candidates;
        }
        LogError("Find Closest mode for float resolution by aspect ratio: FAILED");
    }
    LogError("Trying to find closest game supported resolutions by Aspect ration");
    if (const CVideoModeSize* nearest = FindNearestRatio(context.supportedSizes, desktopRatio)) {
        candidates.push_back(*nearest);
    } else {
        LogError("Adjust resolution by Aspect ratio: FAILED");
    }
    return candidates;
}

} // namespace

void AddVideoModeSize(std::vector<CVideoModeSize>& sizes, int32_t width, int32_t height)
{
    const bool known = std::any_of(sizes.begin(), sizes.end(), [&](const CVideoModeSize& size) {
        return size.width == width && size.height == height;
    });
    if (!known) {
        sizes.emplace_back(width, height);
    }
}

void AdjustFloatVideoModes(CDisplayMode& mode, const CFloatVideoModeContext& context)
{
    if (!mode.fullscreen) {
        return;
    }
    CLogSection section("Adjust Float Video Modes", 0);
    const float desktopRatio = RatioOf(context.desktopAspect);
    const std::vector<CVideoModeSize> candidates = FindCandidates(context, desktopRatio);
    {
        CLogSection enumeration("Enum Acceptable Video Modes", 0);
        for (const CVideoModeSize& candidate : candidates) {
            LogError("%dx%d (%d:%d)", candidate.width, candidate.height, candidate.aspect.width,
                     candidate.aspect.height);
        }
    }
    if (candidates.empty()) {
        if (context.supportedSizes.empty()) {
            throw CException("ERROR: Game's Supported Video Mode not defined!");
        }
        mode.gameWidth = context.supportedSizes.front().width;
        mode.gameHeight = context.supportedSizes.front().height;
        SetGameArea(mode, context);
    } else {
        const CVideoModeSize& chosen = *FindNearestRatio(candidates, desktopRatio);
        mode.gameWidth = chosen.width;
        mode.gameHeight = chosen.height;
        if (context.hasHardwareMode && context.hasHardwareMode(chosen.width, chosen.height)) {
            SetGameArea(mode, context);
        } else if (chosen.width > 0 && chosen.height > 0 && context.desktopWidth > 0 && context.desktopHeight > 0) {
            // The display keeps the desktop's mode, so the game takes the desktop's size: the
            // picture covers the display pixel for pixel, the pointer maps onto it one to one, and
            // the screens centre their canvas in it. A smaller game drawn into the corner of the
            // larger display would leave the picture and the pointer apart.
            mode.gameWidth = context.desktopWidth;
            mode.gameHeight = context.desktopHeight;
            SetFullGameArea(mode);
            mode.widescreen = false;
            LogError("Founded float resolution in NO HARDWARE SUPPORTED! - Set Display size to "
                     "Desktop resolution");
        } else {
            SetCentredGameArea(mode, context.desktopWidth, context.desktopHeight);
            mode.widescreen = false;
        }
    }
    const CAspectRatio gameAspect(mode.gameWidth, mode.gameHeight);
    LogError("Float screen size result: %dx%dx%dHz (%d:%d)", mode.gameWidth, mode.gameHeight,
             mode.refreshRate, gameAspect.width, gameAspect.height);
}

} // namespace Ostrel
