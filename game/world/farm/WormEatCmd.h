#pragma once

#include <cstdint>

#include "game/world/behaviour/Command.h"

namespace KXCommands {

// A worm eats from the food storage: its four values say what and how much.
// Stand-in: the worms complete this with the eating itself (the storage losing food, the worm's
// eating animation and sound); until then it ends at once and says so once per run.
class WormEatCmd : public CBaseComand {
public:
    WormEatCmd(int32_t first, int32_t second, int32_t third, int32_t fourth)
        : CBaseComand(0.0f), m_values{first, second, third, fourth}
    {
    }

    void Start() override;
    bool Update(float /*dt*/, float /*t*/) override { return false; }

    int32_t GetValue(int index) const noexcept { return index >= 0 && index < 4 ? m_values[index] : 0; }

private:
    int32_t m_values[4];
};

} // namespace KXCommands
