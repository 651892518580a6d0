#include "game/world/decor/ScienceObject.h"

namespace KXObjects {

// The study adds to the progress; an object without one would take no study time.
CKXScienceObj::CKXScienceObj()
{
    CreateProgress();
}

} // namespace KXObjects
