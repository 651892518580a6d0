#pragma once

// What the layout benchmarks share: the controls' view of the application, and filling a layout's
// objects with custom property values.

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace OstrelBench {

// A 1024 x 768 screen without graphics; `builder` is what the manager's builder service answers.
class CBenchControlsApplication final : public Ostrel::Controls::IControlsApplication {
public:
    Ostrel::Graphics::CGraphics* GetControlsGraphics() override { return nullptr; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 768; }
    const Ostrel::Controls::SControlsInputState& GetControlsInput() const override { return m_input; }
    Ostrel::Controls::CControlsBuilder* GetControlsBuilder() override { return builder; }

    Ostrel::Controls::CControlsBuilder* builder = nullptr;

private:
    Ostrel::Controls::SControlsInputState m_input;
};

// Gives the object a value of the named property, defining the property on first use.
inline void AddValue(PlaceSDK::CPlaceDoc& document, PlaceSDK::CPlaceObject& object, const char* name,
                     PlaceSDK::ECustomPropertyType kind, const PlaceSDK::CCustomPropertyValue& filled)
{
    PlaceSDK::CCustomPropertyValue value = filled;
    PlaceSDK::CCustomPropertyDef* definition = document.GetDefinitions().FindByName(name);
    value.definition = definition != nullptr ? definition : document.GetDefinitions().Add(name, kind, 0);
    object.GetPropertyValues().Add(value);
}

} // namespace OstrelBench
