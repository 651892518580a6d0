#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// What every text field shares: its length limit.
class CEditBase : public CBaseControl {
public:
    CEditBase() = default;

    // Negative: no limit.
    int32_t GetMaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int32_t length) noexcept { m_maxLength = length; }

private:
    int32_t m_maxLength = -1;
};

class CEdit : public CEditBase {
public:
    // Class bits of the style word; no bit keeps the case (lower case is the absence of upper).
    enum EEditStyle : uint32_t {
        EditUpper = 0x0001u,
        EditNumber = 0x0002u,
    };

    CEdit() = default;

    // The generic keys, then the length limit and the filter bits.
    void LoadAttributes() override;
};

} // namespace Ostrel::Controls
