#pragma once

// The scene graph's bookkeeping. Every link is two-sided: when A lists B among its references,
// B lists A among its dependents, and both entries are counted references. The pair therefore
// keeps both objects alive until one side removes it; an object whose last dependent goes away
// releases what it holds, which is how the counted cycles are broken.

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

namespace Ostrel::Scene {

// Messages carried along the dependents.
enum ERefMessage : int32_t {
    REFMSG_CHANGED = 16,
    REFMSG_REMOVED = 18,
    REFMSG_ATTACHED = 19,
};

// Answers of NotifyRefChanged: go on, or stop the walk.
enum ERefAnswer : int32_t {
    REF_CONTINUE = 1,
    REF_STOP = 3,
};

class CReferenceTarget : public CReferenced {
public:
    using RefList = std::vector<ref_ptr<CReferenceTarget>>;

    CReferenceTarget() = default;
    CReferenceTarget(const CReferenceTarget&) = delete;
    CReferenceTarget& operator=(const CReferenceTarget&) = delete;
    ~CReferenceTarget() override;

    // Objects are passed as plain pointers; an object counts as alive while a counted reference
    // holds it. A target that is not alive, already listed, or that would close a cycle along the
    // references (it is this object or reaches it) is refused with false.
    virtual bool AddReference(CReferenceTarget* target, int32_t index);
    // The base answers REF_CONTINUE.
    virtual int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message);
    virtual int32_t NotifyDependents(int32_t message, bool propagate);
    virtual bool AddDependent(CReferenceTarget* dependent, int32_t index);
    virtual bool RemoveReference(CReferenceTarget* target);
    virtual bool RemoveDependent(CReferenceTarget* dependent);
    virtual int32_t DeleteAllRefs();
    virtual void ReleaseSubAnims();

    // Null when the index is outside the list.
    ref_ptr<CReferenceTarget> GetDependent(int32_t index) const;
    ref_ptr<CReferenceTarget> GetReference(int32_t index) const;
    int32_t GetNumDependents() const { return static_cast<int32_t>(m_dependents.size()); }
    int32_t GetNumReferences() const { return static_cast<int32_t>(m_references.size()); }
    bool HasReference(const CReferenceTarget* target) const;
    bool HasDependent(const CReferenceTarget* dependent) const;

    // True when `object` is this one or is reached from it along the references.
    bool ReachesByReferences(const CReferenceTarget* object) const;
    // True when linking this object to `target` would close a cycle along the references.
    bool WouldCloseCycle(const CReferenceTarget* target) const;

    static bool IsAlive(const CReferenceTarget* object) { return object != nullptr && object->GetRefCount() > 0; }

private:
    RefList m_dependents;
    RefList m_references;
};

// The interface between the bookkeeping and the animatables.
class IReflectionAnimObject : public CReferenceTarget {
public:
    virtual CStringBase GetDisplayName() const = 0;
    virtual bool Serialize(CArchive& archive, int32_t version) = 0;
};

} // namespace Ostrel::Scene
