#pragma once

// Holds the update flag for one scope; the flag goes back to what it was, so that a guarded
// operation run inside another leaves the outer one's flag set.

#include "engine/scene/Animatable.h"

namespace Ostrel::Scene {

class CUpdateFlagScope {
public:
    CUpdateFlagScope() : m_previous(IsUpdateFlagSet()) { SetUpdateFlag(true); }
    ~CUpdateFlagScope() { SetUpdateFlag(m_previous); }
    CUpdateFlagScope(const CUpdateFlagScope&) = delete;
    CUpdateFlagScope& operator=(const CUpdateFlagScope&) = delete;

private:
    bool m_previous;
};

} // namespace Ostrel::Scene
