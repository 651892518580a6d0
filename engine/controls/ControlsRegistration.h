#pragma once

// The reflection of the engine's controls: the attribute that gives a control class its initial
// style, the start-up registrations of the sixteen control classes and of the frame-control
// flags, and creation of a control by its class record.

#include <cstdint>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Attribute.h"
#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Reflection {
class CTypeInfo;
}

namespace Ostrel::Controls {

class CBaseControl;

// The style with which a control of the class starts when it is built from a layout.
class CDefaultStyleAttribute : public Reflection::CCustomAttribute {
public:
    explicit CDefaultStyleAttribute(uint32_t style) noexcept : m_style(style) {}

    uint32_t GetStyle() const noexcept { return m_style; }

private:
    uint32_t m_style;
};

// The enumeration of the frame-control flags first, then the sixteen control classes.
std::span<const Reflection::SStartupRegistration> GetControlsTypeRegistrations();

// Runs GetControlsTypeRegistrations; once per process, like every registration list.
void RegisterControlsTypes();

// The attribute of exactly this class on the record, else on its bases depth first in their
// order; null when none carries one.
const CDefaultStyleAttribute* FindDefaultStyle(const Reflection::CTypeInfo& type);

// A new, default-constructed control of the class. Throws CObjectCreationException when the
// class is not a control or cannot be created by name.
ref_ptr<CBaseControl> CreateControlInstance(const Reflection::CTypeInfo& type);

} // namespace Ostrel::Controls
