#pragma once

#include <cstdint>

namespace Ostrel::Graphics {
class CGraphics;
}

// One rectangle from (0, 0) to (width, height) in the colour on all four corners, drawn at once.
void FillScreenRect(Ostrel::Graphics::CGraphics& graphics, int width, int height, uint32_t colour);
// The whole back buffer cleared to the opaque colour; the renderer's clear colour is left as it was.
void ClearScreen(Ostrel::Graphics::CGraphics& graphics, float red, float green, float blue);
