#pragma once

// Whether a control shows, read three ways; each test calls the reading it means.

#include "engine/controls/BaseControl.h"

namespace ScreenTest {

// Still owned by its parent and shown together with all its parents.
inline bool IsControlShown(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
}

// Shown together with all its parents.
inline bool IsControlVisibleInTree(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->IsVisibleInTree();
}

// Its own visible style, whatever its parents show.
inline bool HasVisibleStyle(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->HasStyle(Ostrel::Controls::StyleVisible);
}

} // namespace ScreenTest
