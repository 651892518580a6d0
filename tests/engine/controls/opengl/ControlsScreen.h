#pragma once

#include "engine/controls/ControlsManager.h"
#include "engine/graphics/Graphics.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"

namespace OstrelTest {

// Draws the controls tree over a dark grey Size x Size screen, 2-D state only, and reads it back.
template <int Size>
TScreenImage<Size> RenderControlsScreen(Ostrel::Graphics::CGraphics& gl, Ostrel::Controls::CControlsManager& manager)
{
    gl.SetOrtho2D(Size, Size, -1.0f, 1.0f);
    gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
    gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
    gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
    gl.SetCullMode(Ostrel::Graphics::CullNone);
    gl.SetClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    gl.gClear(Ostrel::Graphics::ClearColor);
    manager.Render();
    gl.gEndScene();
    return ReadGlScreenImage<Size>();
}

} // namespace OstrelTest
