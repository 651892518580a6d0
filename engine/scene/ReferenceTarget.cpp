#include "engine/scene/ReferenceTarget.h"

#include <algorithm>
#include <unordered_set>

namespace Ostrel::Scene {

namespace {

using RefList = CReferenceTarget::RefList;

RefList::const_iterator FindEntry(const RefList& list, const CReferenceTarget* object)
{
    return std::find_if(list.begin(), list.end(), [object](const auto& entry) { return entry.get() == object; });
}

// An index at or above the count becomes count - 1 and a negative one 0: nothing is ever placed
// after the last entry of a list that has one.
size_t ClampedPosition(const RefList& list, int32_t index)
{
    const auto count = static_cast<int32_t>(list.size());
    if (index >= count) {
        index = count - 1;
    }
    return static_cast<size_t>(std::max(index, 0));
}

} // namespace

CReferenceTarget::~CReferenceTarget()
{
    // A pair keeps both sides alive, so an object that dies holds no pairs any more; whatever is
    // left is let go without calling back into other objects.
    m_references.clear();
    m_dependents.clear();
}

bool CReferenceTarget::AddReference(CReferenceTarget* target, int32_t index)
{
    if (!IsAlive(target) || HasReference(target) || WouldCloseCycle(target)) {
        return false;
    }
    const size_t position = ClampedPosition(m_references, index);
    m_references.insert(m_references.begin() + static_cast<std::ptrdiff_t>(position), ref_ptr(target));
    target->AddDependent(this, static_cast<int32_t>(position));
    return true;
}

int32_t CReferenceTarget::NotifyRefChanged(CReferenceTarget* /*source*/, int32_t /*message*/)
{
    return REF_CONTINUE;
}

int32_t CReferenceTarget::NotifyDependents(int32_t message, bool propagate)
{
    for (size_t index = 0; index < m_dependents.size(); ++index) {
        // Held while it runs: the dependent may drop its link to this object.
        const ref_ptr<CReferenceTarget> dependent = m_dependents[index];
        if (dependent->NotifyRefChanged(this, message) == REF_STOP) {
            return REF_STOP;
        }
        if (propagate) {
            dependent->NotifyDependents(message, true);
        }
    }
    return REF_CONTINUE;
}

bool CReferenceTarget::AddDependent(CReferenceTarget* dependent, int32_t index)
{
    if (!IsAlive(dependent) || HasDependent(dependent)) {
        return false;
    }
    const size_t position = ClampedPosition(m_dependents, index);
    m_dependents.insert(m_dependents.begin() + static_cast<std::ptrdiff_t>(position), ref_ptr(dependent));
    return true;
}

bool CReferenceTarget::RemoveReference(CReferenceTarget* target)
{
    const auto found = FindEntry(m_references, target);
    if (found == m_references.end()) {
        return false;
    }
    // The entry may be the target's last counted reference: it stays alive until both sides
    // have let go of the pair.
    const ref_ptr<CReferenceTarget> held = *found;
    m_references.erase(found);
    held->RemoveDependent(this);
    return true;
}

bool CReferenceTarget::RemoveDependent(CReferenceTarget* dependent)
{
    const auto found = FindEntry(m_dependents, dependent);
    if (found == m_dependents.end()) {
        return false;
    }
    const ref_ptr<CReferenceTarget> held = *found;
    m_dependents.erase(found);
    held->RemoveReference(this);
    if (m_dependents.empty()) {
        ReleaseSubAnims();
    }
    return true;
}

int32_t CReferenceTarget::DeleteAllRefs()
{
    NotifyDependents(REFMSG_REMOVED, true);
    while (!m_references.empty()) {
        if (!RemoveReference(m_references.front().get())) {
            m_references.erase(m_references.begin());
        }
    }
    while (!m_dependents.empty()) {
        if (!RemoveDependent(m_dependents.front().get())) {
            m_dependents.erase(m_dependents.begin());
        }
    }
    return 1;
}

void CReferenceTarget::ReleaseSubAnims()
{
    DeleteAllRefs();
}

ref_ptr<CReferenceTarget> CReferenceTarget::GetDependent(int32_t index) const
{
    if (index < 0 || index >= GetNumDependents()) {
        return nullptr;
    }
    return m_dependents[static_cast<size_t>(index)];
}

ref_ptr<CReferenceTarget> CReferenceTarget::GetReference(int32_t index) const
{
    if (index < 0 || index >= GetNumReferences()) {
        return nullptr;
    }
    return m_references[static_cast<size_t>(index)];
}

bool CReferenceTarget::HasReference(const CReferenceTarget* target) const
{
    return FindEntry(m_references, target) != m_references.end();
}

bool CReferenceTarget::HasDependent(const CReferenceTarget* dependent) const
{
    return FindEntry(m_dependents, dependent) != m_dependents.end();
}

bool CReferenceTarget::ReachesByReferences(const CReferenceTarget* object) const
{
    // The graph is kept acyclic, but shared objects are reached along several paths: each is
    // walked once.
    std::vector<const CReferenceTarget*> pending{this};
    std::unordered_set<const CReferenceTarget*> visited;
    while (!pending.empty()) {
        const CReferenceTarget* current = pending.back();
        pending.pop_back();
        if (current == object) {
            return true;
        }
        if (!visited.insert(current).second) {
            continue;
        }
        for (const auto& reference : current->m_references) {
            pending.push_back(reference.get());
        }
    }
    return false;
}

bool CReferenceTarget::WouldCloseCycle(const CReferenceTarget* target) const
{
    if (target == nullptr) {
        return false;
    }
    // Whatever reaches this object references it, so an object without dependents is reached
    // from nothing but itself.
    if (m_dependents.empty()) {
        return target == this;
    }
    return target->ReachesByReferences(this);
}

} // namespace Ostrel::Scene
