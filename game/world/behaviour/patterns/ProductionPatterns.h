#pragma once

#include <cstdint>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/DefineIds.h"

class CKXLevel;
class CKXUnit;

namespace KXPatterns {

// The five production patterns turn what the villager carries into a refined product inside a
// building. Each builds its whole list in Start; the carried amount added to the building's crop
// store is the one the villager holds then. The building keeps what is short of a batch, so a
// later villager's load completes it.

// Corn to sugar at the winery; a villager without corn only harvests the corn bed.
class WinerySugarPtr : public CBasePattern {
public:
    WinerySugarPtr();
    void Start() override;
};

// Wheat to flour at the mill; a villager without wheat takes it from the storage, or harvests the
// wheat bed when the storage has too little.
class MillFlourMake : public CBasePattern {
public:
    MillFlourMake();
    // The mill and the wheat bed, then the commands' objects.
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;
};

// Wool at the sheepfold, carried away for the weaver; there is no delivery to the storage.
class MakeWool : public CBasePattern {
public:
    MakeWool();
    // The weaver and the sheepfold, then the commands' objects.
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;
};

// Wool to threads at the weaver; a villager without wool takes it from the storage or makes it.
class MakeThreadsPtr : public CBasePattern {
public:
    MakeThreadsPtr();
    void Start() override;
};

// Sunflowers to oil at the fire pan, harvesting the sunflower bed first when the hands are empty.
class MakeSunflowerOil : public CBasePattern {
public:
    MakeSunflowerOil();
    void Start() override;
};

// The seconds a work step takes: min + (max - min) f of the {min, max} define, with f the unit's
// work factor of the skill.
float ProductionWorkTime(const CKXUnit& unit, KXDef::EDefine define, int32_t skill);

// The registry's factories. Each needs its building standing as a placed object - with a crop
// store where the pattern adds to it - and, where it reads one, a receipt whose first ingredient
// has a count of at least 1; else none, with one warning line per level.
CBasePattern* CreateWinerySugarPattern(CKXLevel* level);
CBasePattern* CreateMillFlourPattern(CKXLevel* level);
CBasePattern* CreateMakeWoolPattern(CKXLevel* level);
CBasePattern* CreateMakeThreadsPattern(CKXLevel* level);
CBasePattern* CreateMakeSunflowerOilPattern(CKXLevel* level);

} // namespace KXPatterns
