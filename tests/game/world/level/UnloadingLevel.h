#pragma once

#include "game/world/level/KXLevel.h"

namespace LevelDouble {

// A level whose unload the test runs itself, to look at what is left.
class CUnloadingLevel final : public CKXLevel {
public:
    using CKXLevel::CKXLevel;
    using CKXLevel::Unload;
};

} // namespace LevelDouble
