/*
 * Boxes a text or a pattern as a telegram payload; a boxed pattern then has the box as owner.
 */
#include "game/world/behaviour/PayloadBoxes.h"

#include "game/world/behaviour/Pattern.h"

Ostrel::ref_ptr<KXObjects::CUserData> MakeStringUserData(const Ostrel::CStringBase& text)
{
    return new CStringBox(text);
}

Ostrel::ref_ptr<KXObjects::CUserData> MakePatternUserData(KXPatterns::CBasePattern*& pattern)
{
    return new CPatternBox(std::exchange(pattern, nullptr));
}
