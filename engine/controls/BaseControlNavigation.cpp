/*
 * Finds a neighbour among a control's children: along the child order, among tab stops, in a
 * direction, or at either end of a group. GetNextChild and GetPrevChild step through m_children;
 * the tab stop and group searches repeat those steps, and the directional searches run a score
 * function over the tab stops. Nothing here moves the focus; callers get a plain pointer, or null
 * when the search finds nothing.
 */
#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

namespace {

int32_t CentreX(const CRect& rect)
{
    return (rect.left + rect.right) / 2;
}

int32_t CentreY(const CRect& rect)
{
    return (rect.top + rect.bottom) / 2;
}

// The offset across the direction, doubled, plus one when it is on the far side.
int32_t CrossOffset(int32_t current, int32_t candidate)
{
    // Breaks ties between the two sides: 10 before gives 20 and 10 after gives 21, so the smaller
    // coordinate wins. Exact alignment counts as 1, still below the 2 of a candidate one unit
    // before.
    return candidate < current ? 2 * (current - candidate) : 2 * (candidate - current) + 1;
}

// Scores are 0 for a candidate that does not lie in the direction; lower is nearer.
int ScoreLeft(const CRect& current, const CRect& candidate)
{
    if (CentreX(candidate) >= CentreX(current)) {
        return 0;
    }
    // Alignment outweighs distance as long as distances stay below 65536. From centre (100, 100),
    // a candidate at (50, 100) scores 50 + 65536 = 65586 and beats a closer one at (90, 99), which
    // scores 10 + 131072 = 131082. The sum fits a 32-bit int while the cross distance is below
    // 16384.
    return (CentreX(current) - CentreX(candidate)) + 65536 * CrossOffset(CentreY(current), CentreY(candidate));
}

int ScoreRight(const CRect& current, const CRect& candidate)
{
    if (CentreX(candidate) <= CentreX(current)) {
        return 0;
    }
    return (CentreX(candidate) - CentreX(current)) + 65536 * CrossOffset(CentreY(current), CentreY(candidate));
}

int ScoreUp(const CRect& current, const CRect& candidate)
{
    if (CentreY(candidate) >= CentreY(current)) {
        return 0;
    }
    return (CentreY(current) - CentreY(candidate)) + 65536 * CrossOffset(CentreX(current), CentreX(candidate));
}

int ScoreDown(const CRect& current, const CRect& candidate)
{
    if (CentreY(candidate) <= CentreY(current)) {
        return 0;
    }
    return (CentreY(candidate) - CentreY(current)) + 65536 * CrossOffset(CentreX(current), CentreX(candidate));
}

} // namespace

CBaseControl* CBaseControl::GetNextChild(const CBaseControl* child, bool wrap) const
{
    if (m_children.empty()) {
        return nullptr;
    }
    // A child that is not alive starts the walk at the front, which is how FindNearestTabStop
    // begins with null. A live control that is not in m_children ends in null instead.
    if (!IsAlive(child)) {
        return m_children.front().get();
    }
    for (size_t index = 0; index < m_children.size(); ++index) {
        if (m_children[index].get() == child) {
            if (index + 1 < m_children.size()) {
                return m_children[index + 1].get();
            }
            return wrap ? m_children.front().get() : nullptr;
        }
    }
    return nullptr;
}

CBaseControl* CBaseControl::GetPrevChild(const CBaseControl* child, bool wrap) const
{
    if (m_children.empty()) {
        return nullptr;
    }
    if (!IsAlive(child)) {
        return m_children.back().get();
    }
    for (size_t index = 0; index < m_children.size(); ++index) {
        if (m_children[index].get() == child) {
            if (index > 0) {
                return m_children[index - 1].get();
            }
            return wrap ? m_children.back().get() : nullptr;
        }
    }
    return nullptr;
}

CBaseControl* CBaseControl::GetNextTabStop(const CBaseControl* child, bool wrap) const
{
    CBaseControl* current = GetNextChild(child, wrap);
    // Stops a wrapping walk after one full round. With no other tab stop, the walk comes back to
    // start and returns it, even if start itself lacks the tab stop style.
    const CBaseControl* start = IsAlive(child) ? child : current;
    while (current != nullptr) {
        if (current->HasStyle(StyleTabStop)) {
            return current;
        }
        current = GetNextChild(current, wrap);
        if (current == start) {
            return current;
        }
    }
    return nullptr;
}

CBaseControl* CBaseControl::GetPrevTabStop(const CBaseControl* child, bool wrap) const
{
    CBaseControl* current = GetPrevChild(child, wrap);
    const CBaseControl* start = IsAlive(child) ? child : current;
    while (current != nullptr) {
        if (current->HasStyle(StyleTabStop)) {
            return current;
        }
        current = GetPrevChild(current, wrap);
        if (current == start) {
            return current;
        }
    }
    return nullptr;
}

CBaseControl* CBaseControl::FindNearestTabStop(const CBaseControl* from,
                                               int (*metric)(const CRect&, const CRect&)) const
{
    if (from == nullptr) {
        return nullptr;
    }
    CBaseControl* best = nullptr;
    int bestScore = 0;
    for (CBaseControl* candidate = GetNextTabStop(nullptr, false); candidate != nullptr;
         candidate = GetNextTabStop(candidate, false)) {
        const int score = metric(from->m_windowRect, candidate->m_windowRect);
        // The strict comparison keeps the earlier child on equal scores. The control searched from
        // scores 0 against itself, so it is never its own neighbour.
        if (score != 0 && (best == nullptr || score < bestScore)) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

CBaseControl* CBaseControl::FindTabStopLeft(const CBaseControl* child) const
{
    return FindNearestTabStop(child, ScoreLeft);
}

CBaseControl* CBaseControl::FindTabStopRight(const CBaseControl* child) const
{
    return FindNearestTabStop(child, ScoreRight);
}

CBaseControl* CBaseControl::FindTabStopUp(const CBaseControl* child) const
{
    return FindNearestTabStop(child, ScoreUp);
}

CBaseControl* CBaseControl::FindTabStopDown(const CBaseControl* child) const
{
    return FindNearestTabStop(child, ScoreDown);
}

CBaseControl* CBaseControl::GetFirstInGroup(CBaseControl* child) const
{
    CBaseControl* current = child;
    // A group runs from a child with StyleGroup up to the next such child. With A(group), B,
    // C(group), D, the search from B gives A and from D gives C; without any group mark it ends at
    // the first child.
    while (current != nullptr && !current->HasStyle(StyleGroup)) {
        CBaseControl* previous = GetPrevChild(current, false);
        if (previous == nullptr) {
            return current;
        }
        current = previous;
    }
    return current;
}

CBaseControl* CBaseControl::GetLastInGroup(CBaseControl* child) const
{
    CBaseControl* current = child;
    while (current != nullptr) {
        CBaseControl* next = GetNextChild(current, false);
        // The next group's first child is looked at but not entered, so in the same row A gives B.
        if (next == nullptr || next->HasStyle(StyleGroup)) {
            return current;
        }
        current = next;
    }
    return current;
}

} // namespace Ostrel::Controls
