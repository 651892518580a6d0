#pragma once

#include <vector>

#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/DirtyRects.h"

namespace Ostrel::Graphics::FrameCompareDetail {

// Whether the quad can be cut as a rectangle: axis-aligned with one colour.
bool IsPlainRectangle(const CSpriteRenderingContextWithHashValue& record) noexcept;
// Cuts the axis-aligned quad to the rectangle, moving texture coordinates with the cut; false when
// nothing of it lies inside.
bool CutRectangle(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle,
                  SSpriteVertex* quad) noexcept;
// The quad's two triangles cut to the rectangle, as a triangle list.
void CutTriangles(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle,
                  std::vector<SSpriteVertex>& triangles);

} // namespace Ostrel::Graphics::FrameCompareDetail
