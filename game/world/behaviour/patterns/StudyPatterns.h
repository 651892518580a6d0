#pragma once

#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// The scientist's study at the science house, earning tech points; a burning house keeps the id
// from the decision maker for half a minute instead.
class ScienceTrainingPtr : public CBasePattern {
public:
    static constexpr float kBurningBlockSeconds = 30.0f;

    ScienceTrainingPtr();
    void Start() override;
};

// Opens the cloakroom dialog for the villager and lasts while it stays open; the dialog dresses
// the villager up and takes the money. Another modal dialog, or too little money for the price,
// gives the failure scene instead.
class CloackroomDressUp : public CBasePattern {
public:
    CloackroomDressUp();
    void Start() override;
};

// The registry's factories of 9 and 16: always a pattern.
CBasePattern* CreateScienceTrainingPattern(CKXLevel* level);
CBasePattern* CreateCloackroomDressUpPattern(CKXLevel* level);

} // namespace KXPatterns
