#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "game/menu/FitToChildren.h"

// Sizing a control around its children, and the automatic placement of a container's children by
// their redistribution flags.

// One laid-out control: its rectangle relative to the container's padded area, with its limits.
struct SLayoutItem {
    Ostrel::Controls::CRect rect;
    uint32_t redistribution = 0;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> control;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> parent;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    // Left, top, right, bottom.
    Ostrel::Controls::CRect margins;
    Ostrel::Controls::CRect padding;
};

// The item of a control at (0, 0). A resizeable control takes its content size within its limits,
// narrowed to its parent's (the limits are written back to the control); any other control keeps
// its window size.
void BuildLayoutItem(SLayoutItem& item, Ostrel::Controls::CBaseControl& control);
// True when the items, margins included, overlap or touch; gives the doubled distances of their
// centres.
bool LayoutItemsOverlap(const SLayoutItem& a, const SLayoutItem& b, int32_t& dx, int32_t& dy);
// Places the visible children by their redistribution flags, each below the ones it overlaps,
// and sizes the container around them.
void LayoutChildren(Ostrel::Controls::CBaseControl& container);
// The dialogs' pass, run when their content changes: LayoutChildren over the container, which it
// takes counted and lets go at the end (null or dead: nothing). Each pass keeps its records to
// itself, so a pass started from a size handler inside another leaves the outer one as it was.
void LayoutDialogToContent(Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> container);
