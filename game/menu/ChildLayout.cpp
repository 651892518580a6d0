#include "game/menu/ChildLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

namespace {

constexpr uint32_t kRedistShiftOnOverlap = 0x40u;

int32_t OuterWidth(const SLayoutItem& item)
{
    return item.rect.Width() + item.margins.left + item.margins.right;
}

int32_t OuterHeight(const SLayoutItem& item)
{
    return item.rect.Height() + item.margins.top + item.margins.bottom;
}

void GrowToInclude(CRect& bounds, const SLayoutItem& item)
{
    bounds.left = std::min(bounds.left, item.rect.left - item.margins.left);
    bounds.top = std::min(bounds.top, item.rect.top - item.margins.top);
    bounds.right = std::max(bounds.right, item.rect.right + item.margins.right);
    bounds.bottom = std::max(bounds.bottom, item.rect.bottom + item.margins.bottom);
}

void MoveTo(SLayoutItem& item, int32_t left, int32_t top)
{
    item.rect = item.rect.Offset(left - item.rect.left, top - item.rect.top);
}

void PlaceHorizontally(SLayoutItem& item, const CRect& bounds, const SLayoutItem& container)
{
    const uint32_t flags = item.redistribution;
    if ((flags & Ostrel::Controls::RedistCenter) != 0 ||
        (flags & (Ostrel::Controls::RedistLeft | Ostrel::Controls::RedistRight)) == 0) {
        MoveTo(item, (bounds.Width() - OuterWidth(item)) / 2, item.rect.top);
    }
    if ((flags & Ostrel::Controls::RedistLeft) != 0) {
        MoveTo(item, container.padding.left, item.rect.top);
    }
    if ((flags & Ostrel::Controls::RedistRight) != 0) {
        MoveTo(item, bounds.right - item.margins.left - item.margins.right - item.rect.Width(), item.rect.top);
    }
}

} // namespace

void BuildLayoutItem(SLayoutItem& item, CBaseControl& control)
{
    const ref_ptr<CBaseControl> parent = control.GetParent();
    item.control = &control;
    item.parent = parent;
    item.redistribution = control.GetRedistribution();
    item.margins = control.GetMargins();
    item.padding = control.GetPadding();
    item.minWidth = control.GetMinSizeX();
    item.minHeight = control.GetMinSizeY();
    item.maxWidth = control.GetMaxSizeX();
    item.maxHeight = control.GetMaxSizeY();
    int32_t width = control.GetWindowRect().Width();
    int32_t height = control.GetWindowRect().Height();
    if (control.HasStyle(Ostrel::Controls::StyleResizeable)) {
        if (parent != nullptr) {
            const CRect& parentPadding = parent->GetPadding();
            const int32_t horizontalPadding = parentPadding.left + parentPadding.right;
            const int32_t verticalPadding = parentPadding.top + parentPadding.bottom;
            if (parent->GetMaxSizeX() > 0 && parent->GetMaxSizeX() < control.GetMaxSizeX()) {
                item.maxWidth = parent->GetMaxSizeX() - horizontalPadding;
            }
            if (parent->GetMaxSizeY() > 0 && parent->GetMaxSizeY() < control.GetMaxSizeY()) {
                item.maxHeight = parent->GetMaxSizeY() - verticalPadding;
            }
            if (parent->GetMinSizeX() > 0 &&
                (parent->GetMinSizeX() < control.GetMinSizeX() || control.GetMinSizeX() <= 0)) {
                item.minWidth = parent->GetMinSizeX() - horizontalPadding;
            }
            if (parent->GetMinSizeY() > 0 &&
                (parent->GetMinSizeY() < control.GetMinSizeY() || control.GetMinSizeY() <= 0)) {
                item.minHeight = parent->GetMinSizeY() - verticalPadding;
            }
        }
        control.SetSizeLimits(item.minWidth, item.minHeight, item.maxWidth, item.maxHeight);
        control.GetContentSize(width, height);
        if (item.minWidth > 0) {
            width = std::max(width, item.minWidth);
        }
        if (item.maxWidth > 0) {
            width = std::min(width, item.maxWidth);
        }
        if (item.minHeight > 0) {
            height = std::max(height, item.minHeight);
        }
        if (item.maxHeight > 0) {
            height = std::min(height, item.maxHeight);
        }
    }
    item.rect = {0, 0, width, height};
}

bool LayoutItemsOverlap(const SLayoutItem& a, const SLayoutItem& b, int32_t& dx, int32_t& dy)
{
    const int64_t aX = int64_t{a.rect.left} + a.rect.right + a.margins.left + a.margins.right;
    const int64_t bX = int64_t{b.rect.left} + b.rect.right + b.margins.left + b.margins.right;
    const int64_t aY = int64_t{a.rect.top} + a.rect.bottom + a.margins.top + a.margins.bottom;
    const int64_t bY = int64_t{b.rect.top} + b.rect.bottom + b.margins.top + b.margins.bottom;
    const int64_t distanceX = std::llabs(aX - bX);
    const int64_t distanceY = std::llabs(aY - bY);
    dx = static_cast<int32_t>(std::min<int64_t>(distanceX, INT32_MAX));
    dy = static_cast<int32_t>(std::min<int64_t>(distanceY, INT32_MAX));
    return distanceX <= int64_t{a.rect.Width()} + b.rect.Width() &&
           distanceY <= int64_t{a.rect.Height()} + b.rect.Height();
}

void LayoutChildren(CBaseControl& container)
{
    SLayoutItem own;
    BuildLayoutItem(own, container);
    int32_t boundsWidth = own.minWidth;
    int32_t boundsHeight = own.minHeight;
    std::vector<SLayoutItem> items;
    const std::vector<ref_ptr<CBaseControl>> children = container.GetChildren();
    for (const ref_ptr<CBaseControl>& child : children) {
        if (!child->HasStyle(Ostrel::Controls::StyleVisible)) {
            continue;
        }
        SLayoutItem& item = items.emplace_back();
        BuildLayoutItem(item, *child);
        boundsWidth = std::max(boundsWidth, OuterWidth(item));
        boundsHeight = std::max(boundsHeight, OuterHeight(item));
    }
    CRect bounds{0, 0, boundsWidth, boundsHeight};
    for (size_t j = 0; j < items.size(); ++j) {
        const SLayoutItem& fixed = items[j];
        for (size_t i = j; i < items.size(); ++i) {
            SLayoutItem& item = items[i];
            PlaceHorizontally(item, bounds, own);
            GrowToInclude(bounds, item);
            int32_t dx = 0;
            int32_t dy = 0;
            if (i == j || !LayoutItemsOverlap(item, fixed, dx, dy)) {
                continue;
            }
            const int32_t below = fixed.rect.bottom + fixed.margins.bottom;
            if ((item.redistribution & kRedistShiftOnOverlap) != 0) {
                const CRect before = item.rect;
                item.rect = item.rect.Offset(0, dy);
                if (item.rect.right + item.margins.right > own.padding.right - own.padding.left + own.maxWidth) {
                    item.rect = before;
                    MoveTo(item, 0, below);
                }
            } else {
                MoveTo(item, item.rect.left, below);
            }
            GrowToInclude(bounds, item);
        }
    }
    for (const SLayoutItem& item : items) {
        item.control->SetRect(item.rect.Offset(own.padding.left, own.padding.top));
    }
    container.SetRect({bounds.left, bounds.top, bounds.right + own.padding.right, bounds.bottom + own.padding.bottom});
}

void LayoutDialogToContent(ref_ptr<CBaseControl> container)
{
    if (CBaseControl::IsAlive(container.get())) {
        LayoutChildren(*container);
    }
}
