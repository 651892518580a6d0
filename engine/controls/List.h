#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

// The list and the combo box that drops one down.
namespace Ostrel::Controls {

class CList : public CBaseControl {
public:
    // Class bits of the style word.
    enum EListStyle : uint32_t {
        ListTableView = 0x0004u,
        ListGrid = 0x0008u,
        ListTree = 0x0010u,
    };

    CList() = default;

    // The generic keys, then the view bits.
    void LoadAttributes() override;
};

class CComboBox : public CBaseControl {
public:
    CComboBox() = default;
};

} // namespace Ostrel::Controls
