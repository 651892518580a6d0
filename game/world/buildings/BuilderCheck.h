#pragma once

class CKXUnit;

// Whether the villager builds well enough to go on now. A novice (ten builder work steps or fewer)
// fails now and then, less often with every step and never from the eighth on; a failure starts
// the villager's timed state 3 for a minute, and while it runs the check passes.
bool IsGoodBuilder(CKXUnit* unit);
