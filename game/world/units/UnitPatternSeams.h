#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

class CKXUnit;

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {
class CBasePattern;
}

// Where the villager gets the patterns its orders, telegrams and drops hand out. Each factory
// gives a new pattern for the villager (owned by the caller) or none, which leaves the villager
// idle; tests put factories of their own in to record what was asked.
struct SUnitPatternSeams {
    // Walk to the point, waiting up to `wait` seconds for a path; urgent orders go first.
    KXPatterns::CBasePattern* (*move)(CKXUnit* unit, float wait, float x, float y, bool urgent);
    // Stand for the seconds, showing the action text of the key.
    KXPatterns::CBasePattern* (*stay)(CKXUnit* unit, float seconds, const char* actionKey);
    // Go and meet the other unit (the sender of a meeting telegram).
    KXPatterns::CBasePattern* (*meetWith)(CKXUnit* unit, KXObjects::IGameObject* other);
    // Go and talk to the other unit.
    KXPatterns::CBasePattern* (*talkTo)(CKXUnit* unit, KXObjects::IGameObject* other);
    // Answer the other unit that talks to this one.
    KXPatterns::CBasePattern* (*answerToTalk)(CKXUnit* unit, KXObjects::IGameObject* other);
    KXPatterns::CBasePattern* (*runAway)(CKXUnit* unit);
    // Heal the patient.
    KXPatterns::CBasePattern* (*healing)(CKXUnit* unit, KXObjects::IGameObject* patient);
    // Say the text, then show the failure.
    KXPatterns::CBasePattern* (*sayWithFiasco)(CKXUnit* unit, const Ostrel::CString& text);
};

// The factories in force.
const SUnitPatternSeams& GetUnitPatternSeams() noexcept;
// Null puts the default ones back.
void SetUnitPatternSeams(const SUnitPatternSeams* seams) noexcept;
// The default factories.
const SUnitPatternSeams& GetDefaultUnitPatternSeams() noexcept;
