#pragma once

// The string controller: the text of the key in force at a time, in steps.

#include <cstdint>

#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"
#include "engine/scene/controllers/KeyTable.h"

namespace Ostrel::Scene {

class CStringControl : public CStdKeyTableCtrl<IStringKey, CStringBase>, public IStringController {
public:
    CStringControl() = default;
    explicit CStringControl(IAnimatableTarget* /*target*/) {}

    CStringBase GetDisplayName() const override { return CStringBase("String Controller"); }
    void Interpolate(double time, Reflection::CValue& value) override;
    // Throws the value's conversion exception when it holds no text.
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;

    // The text of the key in force at the time; an empty text without keys.
    const CStringBase& GetStringAt(double time) const;
};

} // namespace Ostrel::Scene
