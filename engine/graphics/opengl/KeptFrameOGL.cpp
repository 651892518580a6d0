#include "engine/graphics/opengl/KeptFrameOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "platform/SdlGlWindow.h"

namespace Ostrel::Graphics {

namespace {

// Quads, and line segments, of one replayed draw call.
constexpr int kRunQuads = 1024;
constexpr int kRunLines = 256;
// The kept frame's cells, smaller than the software renderer's: an idle screen's changes are small
// sprites (a swaying flag, a turning sail) whose cells of 64 x 48 would be several times their
// size, and the pixels redrawn cost far more than the cells' search.
constexpr int kCellSize = 16;
// Past this share of marked cells the frame is redrawn in one pass rather than rectangle by rectangle.
constexpr double kWholeShare = 0.6;
// And past this many rectangles: each rectangle's draws cost the driver a setup and memory of their
// own, and scattered changes (the drops of falling rain) make a hundred and more of them, which held
// tens of megabytes in the driver while the rain fell.
constexpr size_t kMostRectangles = 96;

bool SameRecord(const CSpriteRenderingContextWithHashValue& a, const CSpriteRenderingContextWithHashValue& b) noexcept
{
    return a.hash == b.hash && a.HasSameContent(b);
}

// A record's request for one switch, as the device's quad state packs it: two bits a switch, the
// request plus one (0 unknown, 1 off, 2 on). The ids are the device's: the depth test 1, blending 3,
// the stencil test 7, the alpha test 9.
constexpr uint32_t kSwitchAskedOff = 1;
constexpr int kDepthTestSwitch = 1;
constexpr int kBlendSwitch = 3;
constexpr int kStencilTestSwitch = 7;
constexpr int kAlphaTestSwitch = 9;

bool IsAskedOff(const SQuadBlendState& state, int switchId) noexcept
{
    return ((state.switches >> (2 * switchId)) & 3u) == kSwitchAskedOff;
}

// Whether a record sets every pixel it covers whatever the pixel held before: a clear, or an upright
// rectangle (its corners in turn) drawn with blending and the alpha, depth and stencil tests asked
// off. Whatever was drawn under it there before cannot show.
bool OverwritesWhatItCovers(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    if ((record.blend.switches & SQuadBlendState::kClearRecord) != 0) {
        return true;
    }
    if ((record.blend.switches & SQuadBlendState::kLineRecord) != 0) {
        return false;
    }
    const SQuadBlendState& state = record.blend;
    if (state.alphaBlend != 0 || !IsAskedOff(state, kBlendSwitch) || !IsAskedOff(state, kAlphaTestSwitch) ||
        !IsAskedOff(state, kDepthTestSwitch) || !IsAskedOff(state, kStencilTestSwitch)) {
        return false;
    }
    const SSpriteVertex* v = record.vertices;
    return (v[0].y == v[1].y && v[2].y == v[3].y && v[1].x == v[2].x && v[3].x == v[0].x) ||
           (v[0].x == v[1].x && v[2].x == v[3].x && v[1].y == v[2].y && v[3].y == v[0].y);
}

} // namespace

CKeptFrame_OGL::CKeptFrame_OGL(CGraphics_OGL& device) : m_device(device) {}

bool CKeptFrame_OGL::ReadPlacement(SPlacement& placement) const
{
    GLfloat projection[16];
    GLfloat modelView[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The first, second and fourth rows of projection x model view (column-major), which take a
    // vertex (x, y, 0, 1) to clip space.
    float rows[3][4];
    const int rowOf[3] = {0, 1, 3};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += projection[k * 4 + rowOf[row]] * modelView[column * 4 + k];
            }
            rows[row][column] = sum;
        }
    }
    const float w = rows[2][3];
    if (rows[0][1] != 0.0f || rows[1][0] != 0.0f || rows[2][0] != 0.0f || rows[2][1] != 0.0f || w == 0.0f) {
        return false;
    }
    const float halfWidth = static_cast<float>(viewport[2]) * 0.5f;
    const float halfHeight = static_cast<float>(viewport[3]) * 0.5f;
    placement.scaleX = rows[0][0] / w * halfWidth;
    placement.offsetX = static_cast<float>(viewport[0]) + (rows[0][3] / w + 1.0f) * halfWidth;
    // GL counts rows from the bottom.
    placement.scaleY = -rows[1][1] / w * halfHeight;
    placement.offsetY = static_cast<float>(m_height - viewport[1]) - (rows[1][3] / w + 1.0f) * halfHeight;
    placement.viewport = SPixelRect{viewport[0], viewport[0] + viewport[2], m_height - viewport[1] - viewport[3],
                                    m_height - viewport[1]};
    return std::isfinite(placement.scaleX) && std::isfinite(placement.offsetX) && std::isfinite(placement.scaleY) &&
           std::isfinite(placement.offsetY);
}

SRecordBounds CKeptFrame_OGL::GetPlacedBounds(const CSpriteRenderingContextWithHashValue& record) const noexcept
{
    if ((record.blend.switches & SQuadBlendState::kClearRecord) != 0) {
        return SRecordBounds{0.0f, static_cast<float>(m_width), 0.0f, static_cast<float>(m_height)};
    }
    const SRecordBounds bounds = GetRecordBounds(record);
    const float left = bounds.minX * m_placement.scaleX + m_placement.offsetX;
    const float right = bounds.maxX * m_placement.scaleX + m_placement.offsetX;
    const float top = bounds.minY * m_placement.scaleY + m_placement.offsetY;
    const float bottom = bounds.maxY * m_placement.scaleY + m_placement.offsetY;
    // A line lights the pixels its path passes through or beside, up to one pixel past its ends'
    // coordinates; a quad only those whose centres it covers.
    const float reach = (record.blend.switches & SQuadBlendState::kLineRecord) != 0 ? 1.0f : 0.0f;
    return SRecordBounds{std::min(left, right) - reach, std::max(left, right) + reach, std::min(top, bottom) - reach,
                         std::max(top, bottom) + reach};
}

bool CKeptFrame_OGL::Reaches(const SRecordBounds& bounds, const SPixelRect& rectangle) noexcept
{
    // A pixel on the rectangle's edge counts: the scissor keeps what lies outside.
    return bounds.minX <= static_cast<float>(rectangle.right) + 1.0f &&
           bounds.maxX >= static_cast<float>(rectangle.left) - 1.0f &&
           bounds.minY <= static_cast<float>(rectangle.bottom) + 1.0f &&
           bounds.maxY >= static_cast<float>(rectangle.top) - 1.0f;
}

bool CKeptFrame_OGL::IsMostlyMarked() const noexcept
{
    // The share is of the game's cells: a letterboxed game's bars never change but by its clear.
    const int cellWidth = m_dirtyRects->GetCellWidth();
    const int cellHeight = m_dirtyRects->GetCellHeight();
    const SPixelRect& view = m_placement.viewport;
    const int left = std::max(view.left, 0) / cellWidth;
    const int right = std::min((std::min(view.right, m_width) - 1) / cellWidth, m_dirtyRects->GetColumns() - 1);
    const int top = std::max(view.top, 0) / cellHeight;
    const int bottom = std::min((std::min(view.bottom, m_height) - 1) / cellHeight, m_dirtyRects->GetRows() - 1);
    if (right < left || bottom < top) {
        return false;
    }
    int marked = 0;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            marked += m_dirtyRects->IsMarked(column, row) ? 1 : 0;
        }
    }
    const int cells = (right - left + 1) * (bottom - top + 1);
    return marked > static_cast<int>(kWholeShare * cells);
}

void CKeptFrame_OGL::Mark(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    const SRecordBounds bounds = GetPlacedBounds(record);
    if (std::isnan(bounds.minX) || std::isnan(bounds.maxX) || std::isnan(bounds.minY) || std::isnan(bounds.maxY)) {
        return;
    }
    // A quad reaches the pixels whose centres it covers, so the pixel at its right (bottom) edge's
    // coordinate is the last it can reach and its cell the last to mark (the tracker's own rounding
    // marks one cell more).
    const auto cellOf = [](float value, int size, int count) {
        return static_cast<int>(
            std::clamp(std::floor(static_cast<double>(value) / size), -1.0, static_cast<double>(count)));
    };
    const int width = m_dirtyRects->GetCellWidth();
    const int height = m_dirtyRects->GetCellHeight();
    const int columns = m_dirtyRects->GetColumns();
    const int rows = m_dirtyRects->GetRows();
    SCellRect cells{cellOf(bounds.minX, width, columns), cellOf(bounds.maxX, width, columns),
                    cellOf(bounds.minY, height, rows), cellOf(bounds.maxY, height, rows)};
    if (m_dirtyRects->ClipCellRect(cells)) {
        m_dirtyRects->MarkCells(cells);
    }
}

CKeptFrame_OGL::~CKeptFrame_OGL()
{
    Release();
}

bool CKeptFrame_OGL::IsSupported(const CGraphics_OGL& device)
{
    const OpenGL::SGLExtensions& extensions = device.GetExtensions();
    if (!extensions.HasFramebufferObjects() || extensions.blitFramebuffer == nullptr) {
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* names = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool anySize = (version != nullptr && version[0] >= '2' && version[0] <= '9') ||
                         (names != nullptr && std::strstr(names, "GL_ARB_texture_non_power_of_two") != nullptr);
    return anySize;
}

bool CKeptFrame_OGL::ProbeWindowKeepsFrames()
{
    Platform::CSdlGlWindow* window = m_device.GetWindow();
    if (window == nullptr) {
        return false;
    }
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    // A flip chain would show the first mark again; 8 bits a channel keep them exact.
    const GLubyte marks[2][3] = {{0x12, 0x34, 0x56}, {0xA9, 0xCB, 0xED}};
    for (const GLubyte* mark : marks) {
        glClearColor(static_cast<float>(mark[0]) / 255.0f, static_cast<float>(mark[1]) / 255.0f,
                     static_cast<float>(mark[2]) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->SwapBuffers();
    }
    GLubyte read[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (scissor == GL_FALSE) {
        glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    return std::equal(marks[1], marks[1] + 3, read);
}

bool CKeptFrame_OGL::Create(int width, int height, bool trustWindow)
{
    Release();
    if (width <= 0 || height <= 0) {
        return false;
    }
    const OpenGL::SGLExtensions& extensions = m_device.GetExtensions();
    // The kept frame has an alpha channel only where the window has one, so that blending with the
    // destination's alpha reads what it reads in the window.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    GLuint framebuffer = 0;
    extensions.genFramebuffers(1, &framebuffer);
    m_framebuffer = framebuffer;
    extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
    extensions.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    const bool complete = extensions.checkFramebufferStatus == nullptr ||
                          extensions.checkFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (complete) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_device.GetCurrentFramebuffer());
    if (!complete || glGetError() != GL_NO_ERROR) {
        LogWriteLine("WARNING: the kept frame of %d x %d could not be made; every frame is drawn whole", width, height);
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    CGraphics& front = m_device.Front();
    m_vertices = front.CreateVertexBuffer(kRunQuads * kVerticesPerQuad, sizeof(SSpriteVertex), kSpriteVertexFormat,
                                          true);
    m_lineVertices = front.CreateVertexBuffer(kRunLines * 2, sizeof(SLineVertex), kLineVertexFormat, true);
    front.EnableDirtyRects(true);
    front.ClearBufferedSprites();
    m_dirtyRects = new CDirtyRects(front, kCellSize, kCellSize);
    m_windowKept = trustWindow && ProbeWindowKeepsFrames();
    m_inFrame = false;
    m_nextWhole = true;
    m_lastPlacementKnown = false;
    return true;
}

void CKeptFrame_OGL::Release() noexcept
{
    if (m_framebuffer != 0 || m_texture != 0) {
        const OpenGL::SGLExtensions& extensions = m_device.GetExtensions();
        if (m_framebuffer != 0) {
            const GLuint framebuffer = m_framebuffer;
            extensions.deleteFramebuffers(1, &framebuffer);
        }
        if (m_texture != 0) {
            const GLuint texture = m_texture;
            glDeleteTextures(1, &texture);
        }
        m_device.Front().DisableDirtyRects();
    }
    m_framebuffer = 0;
    m_texture = 0;
    m_vertices.reset();
    m_lineVertices.reset();
    m_dirtyRects.reset();
    m_runTexture.reset();
    m_run.clear();
    m_lineRun.clear();
    m_inFrame = false;
}

void CKeptFrame_OGL::Blit(bool toWindow, const SPixelRect& rectangle)
{
    const OpenGL::SGLExtensions& extensions = m_device.GetExtensions();
    extensions.bindFramebuffer(GL_READ_FRAMEBUFFER_EXT, toWindow ? m_framebuffer : 0);
    extensions.bindFramebuffer(GL_DRAW_FRAMEBUFFER_EXT, toWindow ? 0 : m_framebuffer);
    const GLint left = rectangle.left;
    const GLint bottom = m_height - rectangle.bottom;
    const GLint right = rectangle.right;
    const GLint top = m_height - rectangle.top;
    extensions.blitFramebuffer(left, bottom, right, top, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_device.GetCurrentFramebuffer());
}

void CKeptFrame_OGL::Restore()
{
    if (m_restored) {
        return;
    }
    m_restored = true;
    if (m_windowKept) {
        return;
    }
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    Blit(true, SPixelRect{0, m_width, 0, m_height});
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void CKeptFrame_OGL::BeginFrame()
{
    // A frame already made whole before its scene began keeps what it drew.
    if (m_inFrame) {
        return;
    }
    m_inFrame = true;
    m_restored = false;
    // The cells are the window's, whatever the game's size and place in it.
    m_dirtyRects->Resize(m_width, m_height);
    m_dirtyRects->ClearDirtyMap();
    m_whole = m_nextWhole;
    m_nextWhole = false;
    m_drawnRecords = 0;
}

void CKeptFrame_OGL::MakeWhole()
{
    if (m_replaying) {
        return;
    }
    const ref_ptr<CBufferedSpritesContainer> pending = m_device.Front().GetBufferedSpritesContainer();
    // Between frames with nothing recorded the change only reaches the next frame.
    if (!m_inFrame && (!pending || pending->GetRecords().empty())) {
        m_nextWhole = true;
        return;
    }
    if (!m_inFrame) {
        BeginFrame();
    }
    m_whole = true;
    // What is drawn outside the records may be gone in the next frame.
    m_nextWhole = true;
    const ref_ptr<CBufferedSpritesContainer> current = m_device.Front().GetBufferedSpritesContainer();
    if (!current || m_drawnRecords >= current->GetRecords().size()) {
        return;
    }
    CGraphics& front = m_device.Front();
    const SQuadBlendState requested = front.GetRequestedQuadState();
    Restore();
    Replay(current->GetRecords(), m_drawnRecords, current->GetRecords().size(), nullptr);
    front.RequestQuadState(requested);
    m_drawnRecords = current->GetRecords().size();
}

bool CKeptFrame_OGL::Draws(const CHardwareTexture& texture) const noexcept
{
    const CGraphics& front = m_device.Front();
    for (const ref_ptr<CBufferedSpritesContainer>& frame :
         {front.GetBufferedSpritesContainer(), front.GetPreviousSpritesContainer()}) {
        if (!frame) {
            continue;
        }
        for (const CSpriteRenderingContextWithHashValue& record : frame->GetRecords()) {
            if (record.texture && record.texture->GetHardwareTexture() == &texture) {
                return true;
            }
        }
    }
    return false;
}

void CKeptFrame_OGL::RecordClear(const float colour[4])
{
    const ref_ptr<CBufferedSpritesContainer> current = m_device.Front().GetBufferedSpritesContainer();
    if (!current) {
        return;
    }
    CSpriteRenderingContextWithHashValue record;
    const auto width = static_cast<float>(m_width);
    const auto height = static_cast<float>(m_height);
    const float corners[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {width, height}, {0.0f, height}};
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        record.vertices[corner] = SSpriteVertex{corners[corner][0], corners[corner][1], 0.0f, 0u, 0.0f, 0.0f};
    }
    // The colour rides in the texture coordinates, so that a new colour is a new record.
    record.vertices[0].u = colour[0];
    record.vertices[0].v = colour[1];
    record.vertices[1].u = colour[2];
    record.vertices[1].v = colour[3];
    record.blend = SQuadBlendState{};
    record.blend.switches = SQuadBlendState::kClearRecord;
    current->AddRecord(record);
}

void CKeptFrame_OGL::MarkChanges(const CBufferedSpritesContainer& current, const CBufferedSpritesContainer& previous)
{
    const std::vector<CSpriteRenderingContextWithHashValue>& now = current.GetRecords();
    const std::vector<CSpriteRenderingContextWithHashValue>& before = previous.GetRecords();
    m_currentNew.assign(now.size(), 0);
    m_previousGone.assign(before.size(), 0);
    for (size_t index = 0; index < before.size(); ++index) {
        if (!current.Contains(before[index])) {
            m_previousGone[index] = 1;
            Mark(before[index]);
        }
    }
    for (size_t index = 0; index < now.size(); ++index) {
        if (!previous.Contains(now[index])) {
            m_currentNew[index] = 1;
            Mark(now[index]);
        }
    }
    // The records both frames hold are paired in their order; one left without a pair (drawn in
    // another place of the order, or once more or less) is marked too. A cell left unmarked then has
    // the same records in the same order in both frames.
    const auto next = [](const std::vector<uint8_t>& skipped, size_t index) {
        while (index < skipped.size() && skipped[index] != 0) {
            ++index;
        }
        return index;
    };
    size_t inNow = next(m_currentNew, 0);
    size_t inBefore = next(m_previousGone, 0);
    while (inNow < now.size() && inBefore < before.size()) {
        if (SameRecord(now[inNow], before[inBefore])) {
            inNow = next(m_currentNew, inNow + 1);
            inBefore = next(m_previousGone, inBefore + 1);
            continue;
        }
        const size_t afterNow = next(m_currentNew, inNow + 1);
        const size_t afterBefore = next(m_previousGone, inBefore + 1);
        if (afterBefore < before.size() && SameRecord(now[inNow], before[afterBefore])) {
            Mark(before[inBefore]);
            inBefore = afterBefore;
        } else if (afterNow < now.size() && SameRecord(now[afterNow], before[inBefore])) {
            Mark(now[inNow]);
            inNow = afterNow;
        } else {
            Mark(now[inNow]);
            Mark(before[inBefore]);
            inNow = afterNow;
            inBefore = afterBefore;
        }
    }
    for (; inNow < now.size(); inNow = next(m_currentNew, inNow + 1)) {
        Mark(now[inNow]);
    }
    for (; inBefore < before.size(); inBefore = next(m_previousGone, inBefore + 1)) {
        Mark(before[inBefore]);
    }
}

void CKeptFrame_OGL::EndFrame()
{
    if (!m_inFrame) {
        BeginFrame();
    }
    CGraphics& front = m_device.Front();
    const ref_ptr<CBufferedSpritesContainer> current = front.GetBufferedSpritesContainer();
    const ref_ptr<CBufferedSpritesContainer> previous = front.GetPreviousSpritesContainer();
    const SQuadBlendState requested = front.GetRequestedQuadState();
    int64_t redrawn = 0;
    // The window's back buffer gets the last frame back; what changed is drawn over it there, where
    // a frame drawn whole is drawn, and goes into the kept frame from there.
    Restore();
    m_rectangles.clear();
    if (current && previous) {
        const std::vector<CSpriteRenderingContextWithHashValue>& records = current->GetRecords();
        // The last frame's records are compared where they were drawn: a placement that moved
        // moves every one of them.
        const bool placed = ReadPlacement(m_placement);
        if (!placed || !m_lastPlacementKnown || !(m_placement == m_lastPlacement)) {
            m_whole = true;
        }
        m_lastPlacement = m_placement;
        m_lastPlacementKnown = placed;
        if (!m_whole) {
            MarkChanges(*current, *previous);
            m_whole = IsMostlyMarked();
        }
        if (!m_whole) {
            SCellRect grid{0, m_dirtyRects->GetColumns() - 1, 0, m_dirtyRects->GetRows() - 1};
            // The small cells make the largest-rectangle search cost more than its cover saves.
            if (m_dirtyRects->ClipCellRect(grid)) {
                m_dirtyRects->ExtractRowRectangles(m_rectangles);
            }
            m_whole = m_rectangles.size() > kMostRectangles;
        }
        if (m_whole) {
            m_rectangles.clear();
            Replay(records, m_drawnRecords, records.size(), nullptr);
            redrawn = static_cast<int64_t>(m_width) * m_height;
        } else {
            // Each rectangle asks every record whether it reaches in.
            m_placedBounds.resize(records.size());
            for (size_t index = 0; index < records.size(); ++index) {
                m_placedBounds[index] = GetPlacedBounds(records[index]);
            }
            for (SPixelRect& rectangle : m_rectangles) {
                rectangle.right = std::min(rectangle.right, m_width);
                rectangle.bottom = std::min(rectangle.bottom, m_height);
                if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top) {
                    continue;
                }
                glEnable(GL_SCISSOR_TEST);
                glScissor(rectangle.left, m_height - rectangle.bottom, rectangle.right - rectangle.left,
                          rectangle.bottom - rectangle.top);
                Replay(records, FirstShownRecord(records, rectangle), records.size(), &rectangle);
                redrawn += static_cast<int64_t>(rectangle.right - rectangle.left) * (rectangle.bottom - rectangle.top);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        previous->Clear();
        front.RotateSpriteContainers();
    }
    front.RequestQuadState(requested);
    if (m_windowKept) {
        // The window keeps the frame for the next one.
    } else if (m_whole) {
        Blit(false, SPixelRect{0, m_width, 0, m_height});
    } else {
        for (const SPixelRect& rectangle : m_rectangles) {
            if (rectangle.right > rectangle.left && rectangle.bottom > rectangle.top) {
                Blit(false, rectangle);
            }
        }
    }
    m_lastRedrawnPixels = redrawn;
    m_inFrame = false;
}

void CKeptFrame_OGL::CopyToWindow()
{
    if (m_framebuffer == 0 || m_inFrame || m_windowKept) {
        return;
    }
    m_restored = false;
    Restore();
}

size_t CKeptFrame_OGL::FirstShownRecord(const std::vector<CSpriteRenderingContextWithHashValue>& records,
                                        const SPixelRect& rectangle)
{
    // The rectangle's cells (the last ones cut at its edge), each covered or not by a record that
    // overwrites it whole; once every cell is, nothing before that record shows in the rectangle.
    const int cellWidth = m_dirtyRects->GetCellWidth();
    const int cellHeight = m_dirtyRects->GetCellHeight();
    const int columns = (rectangle.right - rectangle.left + cellWidth - 1) / cellWidth;
    const int rows = (rectangle.bottom - rectangle.top + cellHeight - 1) / cellHeight;
    if (columns <= 0 || rows <= 0) {
        return 0;
    }
    m_covered.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    size_t uncovered = m_covered.size();
    // The first and last cell along one side that a span covers whole; first > last when none.
    const auto coveredCells = [](float from, float to, int start, int end, int size, int count, int& first,
                                 int& last) {
        if (!(from <= static_cast<float>(end) && to >= static_cast<float>(start))) {
            first = 1;
            last = 0;
            return;
        }
        first = static_cast<int>(std::max(0.0, std::ceil((static_cast<double>(from) - start) / size)));
        last = to >= static_cast<float>(end)
                   ? count - 1
                   : static_cast<int>(std::floor((static_cast<double>(to) - start) / size)) - 1;
    };
    for (size_t index = records.size(); index-- > 0;) {
        if (!OverwritesWhatItCovers(records[index])) {
            continue;
        }
        const SRecordBounds& bounds = m_placedBounds[index];
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        coveredCells(bounds.minX, bounds.maxX, rectangle.left, rectangle.right, cellWidth, columns, left, right);
        coveredCells(bounds.minY, bounds.maxY, rectangle.top, rectangle.bottom, cellHeight, rows, top, bottom);
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                uint8_t& cell = m_covered[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                                          static_cast<size_t>(column)];
                uncovered -= cell == 0 ? 1 : 0;
                cell = 1;
            }
        }
        if (uncovered == 0) {
            return index;
        }
    }
    return 0;
}

void CKeptFrame_OGL::Replay(const std::vector<CSpriteRenderingContextWithHashValue>& records, size_t first,
                            size_t last, const SPixelRect* rectangle)
{
    m_replaying = true;
    for (size_t index = first; index < last; ++index) {
        const CSpriteRenderingContextWithHashValue& record = records[index];
        if (rectangle != nullptr && !Reaches(m_placedBounds[index], *rectangle)) {
            continue;
        }
        if ((record.blend.switches & SQuadBlendState::kClearRecord) != 0) {
            FlushRun();
            ReplayClear(record);
            continue;
        }
        if ((record.blend.switches & SQuadBlendState::kLineRecord) != 0) {
            ReplayLine(record);
            continue;
        }
        FlushLines();
        if (!m_run.empty() && (record.texture != m_runTexture || !(record.blend == m_runState) ||
                               m_run.size() >= static_cast<size_t>(kRunQuads * kVerticesPerQuad))) {
            FlushRun();
        }
        if (m_run.empty()) {
            m_runTexture = record.texture;
            m_runState = record.blend;
        }
        m_run.insert(m_run.end(), std::begin(record.vertices), std::end(record.vertices));
    }
    FlushRun();
    m_replaying = false;
}

void CKeptFrame_OGL::ReplayLine(const CSpriteRenderingContextWithHashValue& record)
{
    FlushQuads();
    SQuadBlendState state = record.blend;
    state.switches &= ~SQuadBlendState::kLineRecord;
    if (!m_lineRun.empty() && (!(state == m_lineState) || m_lineRun.size() >= static_cast<size_t>(kRunLines * 2))) {
        FlushLines();
    }
    m_lineState = state;
    for (int end = 0; end < 2; ++end) {
        const SSpriteVertex& corner = record.vertices[end];
        m_lineRun.push_back(SLineVertex{corner.x, corner.y, corner.z, corner.color});
    }
}

void CKeptFrame_OGL::FlushLines()
{
    if (m_lineRun.empty()) {
        return;
    }
    m_device.Front().RequestQuadState(m_lineState);
    DrawRun(m_lineVertices.get(), m_lineRun.data(), m_lineRun.size() * sizeof(SLineVertex), PrimitiveLineList,
            static_cast<int>(m_lineRun.size()) / 2);
    m_lineRun.clear();
}

void CKeptFrame_OGL::DrawRun(CVertexBuffer* buffer, const void* vertices, size_t bytes, int primitiveType, int count)
{
    void* target = buffer != nullptr ? buffer->Lock(0, static_cast<int32_t>(bytes), true) : nullptr;
    if (target != nullptr) {
        std::memcpy(target, vertices, bytes);
    }
    if (buffer != nullptr) {
        buffer->Unlock();
    }
    if (target != nullptr) {
        m_device.Front().DrawPrimitives(primitiveType, buffer, 0, count, nullptr);
    }
}

void CKeptFrame_OGL::FlushRun()
{
    FlushLines();
    FlushQuads();
}

void CKeptFrame_OGL::FlushQuads()
{
    if (m_run.empty()) {
        return;
    }
    CGraphics& front = m_device.Front();
    // The drawn run's order: the texture's bind, the requests of its sprites, the draw.
    front.SetTextures(0, m_runTexture.get());
    front.RequestQuadState(m_runState);
    DrawRun(m_vertices.get(), m_run.data(), m_run.size() * sizeof(SSpriteVertex), PrimitiveQuadList,
            static_cast<int>(m_run.size()) / kVerticesPerQuad);
    m_run.clear();
    m_runTexture.reset();
}

void CKeptFrame_OGL::ReplayClear(const CSpriteRenderingContextWithHashValue& record)
{
    glClearColor(record.vertices[0].u, record.vertices[0].v, record.vertices[1].u, record.vertices[1].v);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace Ostrel::Graphics
