#pragma once

// The controls benchmarks' application: a 1024 x 768 screen on the given renderer, input the
// benchmark may script, and an optional layout builder.

#include <cstdint>

#include "engine/controls/ControlsManager.h"
#include "engine/graphics/Graphics.h"

namespace OstrelBench {

class CBenchApplication final : public Ostrel::Controls::IControlsApplication {
public:
    explicit CBenchApplication(Ostrel::Graphics::CGraphics& graphics) : m_graphics(graphics) {}

    Ostrel::Graphics::CGraphics* GetControlsGraphics() override { return &m_graphics; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 768; }
    const Ostrel::Controls::SControlsInputState& GetControlsInput() const override { return input; }
    Ostrel::Controls::CControlsBuilder* GetControlsBuilder() override { return builder; }

    Ostrel::Controls::SControlsInputState input;
    Ostrel::Controls::CControlsBuilder* builder = nullptr;

private:
    Ostrel::Graphics::CGraphics& m_graphics;
};

} // namespace OstrelBench
