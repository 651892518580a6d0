#pragma once

#include <cstdint>

#include "game/world/objects/GameObject.h"

namespace KXObjects {

// A science object the villagers study once it is bought (a figurine, the science cup, the chest):
// its research state and, through the object's progress, the study time it needs.
// Stand-in: the decorations complete this with the figurine, cup and chest kinds, their looks,
// the shop purchase that sets the state and the save record.
class CKXScienceObj : public IGameObject {
public:
    enum EResearchState : int32_t { RESEARCH_NONE = 0, RESEARCH_BOUGHT = 1, RESEARCH_DONE = 2 };

    CKXScienceObj();

    int32_t GetResearchState() const noexcept { return m_researchState; }
    void SetResearchState(int32_t state) noexcept { m_researchState = state; }

private:
    int32_t m_researchState = RESEARCH_NONE;
};

} // namespace KXObjects
