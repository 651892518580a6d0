#include "game/menu/FitToChildren.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/RefCounted.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

void FitControlToChildren(CBaseControl& control)
{
    const std::vector<ref_ptr<CBaseControl>>& children = control.GetChildren();
    if (children.empty()) {
        return;
    }
    const int32_t x = control.GetWindowRect().left;
    const int32_t y = control.GetWindowRect().top;
    CRect bounds = children.front()->GetWindowRect();
    for (const ref_ptr<CBaseControl>& child : children) {
        const CRect& rect = child->GetWindowRect();
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    bounds = bounds.Offset(x, y);
    control.SetRect(bounds);
    if (bounds.left != x || bounds.top != y) {
        const int32_t dx = x - bounds.left;
        const int32_t dy = y - bounds.top;
        // A copy: a child's SetRect may reach code that changes the list.
        const std::vector<ref_ptr<CBaseControl>> moving = children;
        for (const ref_ptr<CBaseControl>& child : moving) {
            child->SetRect(child->GetWindowRect().Offset(dx, dy));
        }
    }
}
