#include "platform/SdlSoftwareWindow.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/SdlWindowEvents.h"

namespace Ostrel::Platform {

namespace {

// The rectangle clipped to width x height; false when nothing is left.
bool ClipRectangle(const SPresentRect& rectangle, int32_t width, int32_t height, SDL_Rect& clipped)
{
    const int32_t left = std::max(rectangle.left, 0);
    const int32_t top = std::max(rectangle.top, 0);
    const int32_t right = std::min(rectangle.right, width);
    const int32_t bottom = std::min(rectangle.bottom, height);
    if (left >= right || top >= bottom) {
        return false;
    }
    clipped = SDL_Rect{left, top, right - left, bottom - top};
    return true;
}

} // namespace

CSdlSoftwareWindow::~CSdlSoftwareWindow()
{
    FreeCursors();
    if (m_texture != nullptr) {
        SDL_DestroyTexture(m_texture);
    }
    if (m_renderer != nullptr) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<CSdlSoftwareWindow> CSdlSoftwareWindow::Create(const char* title, int32_t width, int32_t height,
                                                               std::string& error, bool forceStreamingTexture)
{
    if (width <= 0 || height <= 0) {
        error = "the window has no size";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<CSdlSoftwareWindow> window(new CSdlSoftwareWindow);
    window->m_videoStarted = true;
    window->m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_HIDDEN);
    if (window->m_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_useTexture = forceStreamingTexture;
    window->m_focusless = IsFocuslessSdlVideoDriver();
    return window;
}

// SDL counts its starts: the video stops when the last user quits it.
CSdlSoftwareWindow::CVideoUse::CVideoUse() : m_started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

CSdlSoftwareWindow::CVideoUse::~CVideoUse()
{
    if (m_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool CSdlSoftwareWindow::ReadDesktopMode(SDisplayModeInfo& mode)
{
    const CVideoUse video;
    return ReadSdlDesktopMode(mode);
}

bool CSdlSoftwareWindow::ReadDisplayMode(int index, SDisplayModeInfo& mode)
{
    const CVideoUse video;
    return ReadSdlDisplayMode(index, mode);
}

void CSdlSoftwareWindow::Show()
{
    SDL_ShowWindow(m_window);
    SDL_RestoreWindow(m_window);
}

bool CSdlSoftwareWindow::SetWindowed(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    SetSdlWindowed(m_window, width, height);
    return true;
}

bool CSdlSoftwareWindow::SetFullscreen(const SDisplayModeInfo& mode)
{
    return EnterSdlFullscreen(m_window, mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate);
}

void CSdlSoftwareWindow::LeaveFullscreen()
{
    SDL_SetWindowFullscreen(m_window, 0);
}

bool CSdlSoftwareWindow::IsMinimised() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

uint32_t CSdlSoftwareWindow::GetWindowId() const
{
    return SDL_GetWindowID(m_window);
}

bool CSdlSoftwareWindow::Present(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                 const SPresentRect* rectangles, size_t count)
{
    if (m_window == nullptr || pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 4 ||
        IsMinimised()) {
        return false;
    }
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    if (clientWidth <= 0 || clientHeight <= 0) {
        return false;
    }
    const int64_t rectanglesBefore = m_stats.rectangles;
    const bool whole = clientWidth != m_shownClientWidth || clientHeight != m_shownClientHeight ||
                       width != m_shownBufferWidth || height != m_shownBufferHeight;
    bool shown = false;
    bool fellBack = false;
    if (!m_useTexture) {
        // SDL reads the buffer in place; nothing is copied until the blits.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32,
                                                                 pitch, SDL_PIXELFORMAT_RGB888);
        if (source != nullptr) {
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            shown = PresentToSurface(source, rectangles, count, whole);
            SDL_FreeSurface(source);
        }
        if (!shown) {
            m_useTexture = true;
            fellBack = true;
        }
    }
    if (m_useTexture) {
        shown = PresentToTexture(pixels, width, height, pitch, rectangles, count, whole || fellBack);
    }
    if (!shown) {
        return false;
    }
    if (whole && (clientWidth > width || clientHeight > height)) {
        ++m_stats.outsideClears;
    }
    m_shownClientWidth = clientWidth;
    m_shownClientHeight = clientHeight;
    m_shownBufferWidth = width;
    m_shownBufferHeight = height;
    if (m_stats.rectangles != rectanglesBefore) {
        ++m_stats.presents;
    }
    return true;
}

void CSdlSoftwareWindow::CountRectangle(const SPresentRect& rectangle)
{
    ++m_stats.rectangles;
    m_stats.pixels += static_cast<int64_t>(rectangle.right - rectangle.left) * (rectangle.bottom - rectangle.top);
}

bool CSdlSoftwareWindow::PresentToSurface(SDL_Surface* source, const SPresentRect* rectangles, size_t count,
                                          bool whole)
{
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (target == nullptr) {
        return false;
    }
    const int32_t width = std::min(source->w, target->w);
    const int32_t height = std::min(source->h, target->h);
    if (whole) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        SDL_Rect area{0, 0, width, height};
        if (SDL_BlitSurface(source, &area, target, &area) != 0) {
            return false;
        }
        CountRectangle(SPresentRect{0, 0, width, height});
        m_stats.streamingTexture = false;
        return SDL_UpdateWindowSurface(m_window) == 0;
    }
    std::vector<SDL_Rect> updated;
    updated.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        SDL_Rect area{};
        if (!ClipRectangle(rectangles[index], width, height, area)) {
            continue;
        }
        SDL_Rect destination = area;
        if (SDL_BlitSurface(source, &area, target, &destination) != 0) {
            return false;
        }
        updated.push_back(area);
        CountRectangle(SPresentRect{area.x, area.y, area.x + area.w, area.y + area.h});
    }
    m_stats.streamingTexture = false;
    if (updated.empty()) {
        return true;
    }
    return SDL_UpdateWindowSurfaceRects(m_window, updated.data(), static_cast<int>(updated.size())) == 0;
}

bool CSdlSoftwareWindow::PresentToTexture(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                          const SPresentRect* rectangles, size_t count, bool whole)
{
    if (m_renderer == nullptr) {
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (m_renderer == nullptr) {
            return false;
        }
    }
    if (whole && m_texture != nullptr) {
        SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
    }
    if (m_texture == nullptr) {
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (m_texture == nullptr) {
            return false;
        }
        whole = true;
    }
    if (whole) {
        SDL_UpdateTexture(m_texture, nullptr, pixels, pitch);
        CountRectangle(SPresentRect{0, 0, width, height});
    } else {
        for (size_t index = 0; index < count; ++index) {
            SDL_Rect area{};
            if (!ClipRectangle(rectangles[index], width, height, area)) {
                continue;
            }
            SDL_UpdateTexture(m_texture, &area, pixels + static_cast<ptrdiff_t>(area.y) * pitch + area.x * 4, pitch);
            CountRectangle(SPresentRect{area.x, area.y, area.x + area.w, area.y + area.h});
        }
    }
    // The renderer's own buffer is not kept between presentations: the whole picture goes out.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect destination{0, 0, width, height};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &destination);
    SDL_RenderPresent(m_renderer);
    m_stats.streamingTexture = true;
    return true;
}

} // namespace Ostrel::Platform
