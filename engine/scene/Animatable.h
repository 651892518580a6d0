#pragma once

// CAnimatable: the base of everything the scene system animates. It drives the reflected
// properties of a target object through an ordered list of parameters, each of which may hold a
// controller (itself an animatable). The key operations are the interface that key-frame
// controllers implement; here they behave as an object without keys.

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"
#include "engine/scene/AnimatableTarget.h"
#include "engine/scene/ReferenceTarget.h"

namespace Ostrel::Reflection {
class CPropertyInfo;
class CTypeInfo;
} // namespace Ostrel::Reflection

namespace Ostrel::Scene {

class IKey;
class CController;

// One key of a key controller: key index, part of the key (0 the key itself, 1 and 2 a Bezier
// key's tangent handles), and the component (-1 from a key table; a compound's parameter index).
struct CKeyRef {
    int32_t key = 0;
    int32_t subIndex = 0;
    int32_t component = -1;
};
using KeyRefList = std::vector<CKeyRef>;

// Maps a key time to a new time.
class ITimeMapper {
public:
    virtual ~ITimeMapper() = default;
    virtual double MapTime(double time) const = 0;
};

// A value type and whether one is known.
struct SParamType {
    Reflection::CTypeInfo* type = nullptr;
    bool found = false;
};

// The object-id counter: each new animatable takes the current value and raises it. Starts at
// 1001; reading a scene raises it past the ids it read.
int32_t GetObjectIdCounter();
void SetObjectIdCounter(int32_t next);
// The current value, raising the counter past it.
int32_t TakeObjectId();
// Raises the counter to `atLeast` unless it stands there or higher already (unsigned comparison).
void RaiseObjectIdCounter(uint32_t atLeast);

// The update flag: set while values are captured or a scene applies a time. While it is set,
// IsConstant answers false and the guarded scene operations do nothing.
bool IsUpdateFlagSet();
void SetUpdateFlag(bool set);

class CAnimatable : public IReflectionAnimObject {
public:
    enum : int32_t {
        FLAG_CHANGE_PENDING = 1,
        FLAG_HOLD_NOTIFICATIONS = 4,
    };

    CAnimatable();
    ~CAnimatable() override;

    int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message) override;
    void ReleaseSubAnims() override;
    CStringBase GetDisplayName() const override;
    bool Serialize(CArchive& archive, int32_t version) override;

    // Null when the index is outside the parameters.
    virtual ref_ptr<CAnimatable> GetParamController(int32_t index) const;
    virtual void BuildParams();
    // Number of sub-animatables; here the number of parameters.
    virtual int32_t GetNumParams() const;
    virtual ref_ptr<CAnimatable> GetSubAnim(int32_t index) const;
    // Empty when the index is outside the parameters.
    virtual CStringBase GetParamName(int32_t index) const;
    virtual void Update(double time);
    virtual void RemoveParamController(int32_t index);
    // Null when the index is outside the parameters.
    virtual Reflection::CPropertyInfo* GetParamDesc(int32_t index) const;
    // The registered class name without its namespace.
    virtual CStringBase GetClassName() const;
    virtual SParamType GetParamType(int32_t index) const;
    // Stores the controller without reference bookkeeping; nothing when the index is outside.
    virtual void SetParamController(CAnimatable* controller, int32_t index);
    virtual bool CanRenameSubAnim(int32_t index) const;
    virtual void RenameSubAnim(int32_t index, const char* name);
    virtual bool IsConstant() const;

    virtual IKey* AddKey(double time, int32_t flags);
    virtual int32_t GetNumSelectedKeys() const;
    virtual int32_t GetNumKeys() const;
    virtual double GetKeyTime(int32_t index) const;
    virtual IKey* GetKey(int32_t index) const;
    virtual int32_t GetNextSelectedKey(int32_t index) const;
    virtual int32_t FindKeyAtTime(double time) const;
    virtual bool GetNearKeyTime(double time, double& nearTime, int32_t direction) const;
    virtual void DeleteKeysAtTime(double time);
    virtual bool HasKeyAtTime(double time, int32_t flags) const;
    virtual void SetKeyValueAt(int32_t index, const Reflection::CValue& value);
    virtual void SetKeyTime(int32_t index, double time);
    virtual void DeleteKeys(int32_t flags);
    virtual void DeleteKey(int32_t index);
    virtual int32_t FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime, float lowValue,
        float highValue, int32_t flags);
    virtual bool IsKeySelected(int32_t index) const;
    virtual void SelectKey(int32_t index, bool selected);
    // `keys` may be null.
    virtual void SelectKeys(int32_t mode, const KeyRefList* keys);
    virtual bool CaptureTargetValues(double time, bool asKeys);
    virtual void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly);
    // Snaps key values to what the controller can hold (the boolean step controller: 0 or 1).
    virtual void RoundKeyValues(bool selectedOnly);
    virtual void MapKeyTimes(const ITimeMapper& mapper, int32_t flags);
    virtual void RemoveDuplicateKeys();

    // The first i below GetNumParams whose GetParamName is non-empty and equal to the name, byte
    // for byte; -1 for null or when none.
    int32_t FindParam(const char* name) const;
    // Over the own parameters: the first whose property name equals the name; -1 when none.
    int32_t FindParamByPropertyName(const char* name) const;
    int32_t FindParamIndexByDesc(const Reflection::CPropertyInfo* property) const;
    // The sub-animatable named "Time", or null.
    ref_ptr<CAnimatable> GetTimeParam() const;
    // Appends {property, controller}. A controller that would close a cycle is not installed (the
    // entry is appended without it) and the answer is false.
    bool AppendParam(CAnimatable* controller, Reflection::CPropertyInfo* property);
    // Detaches the old controller and installs the new one as a reference. False when the index
    // is out of range (nothing changes) or the controller would close a cycle (the old one stays).
    bool SetParamControllerAt(CAnimatable* controller, int32_t index);
    // Gives every own parameter the default controller of its value type, then a first key
    // holding the current value. Throws CException "Can't find default controller for type '%s'".
    void CreateDefaultControllers();
    // Update on every alive sub-animatable, in order.
    void UpdateSubAnims(double time);

    // For an owner that changes several controllers in one step: messages 16 only mark the change
    // while held; releasing sends one message 16 when something changed.
    void HoldNotifications();
    void ReleaseNotifications();

    int32_t GetObjectId() const { return m_objectId; }
    void SetObjectId(int32_t id) { m_objectId = id; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const Reflection::CValue& GetTarget() const { return m_target; }
    void SetTarget(const Reflection::CValue& target) { m_target = target; }
    // The own parameter entries, whatever GetNumParams presents.
    int32_t GetNumOwnParams() const { return static_cast<int32_t>(m_params.size()); }

protected:
    // Operations that scene data can make re-enter the object they run on (a controller that is
    // its own parameter's controller, ease curve or list item).
    enum EReentry : uint8_t {
        REENTRY_UPDATE = 1,
        REENTRY_EVALUATE = 2,
        REENTRY_KEY_RANGE = 4,
        REENTRY_EDIT = 8,
    };
    // Marks an operation as under way on the object while the scope lasts. A scope opened while
    // the same operation is already under way is not the first: its caller does nothing, and the
    // first time this happens to an object one warning is logged.
    class CReentryScope {
    public:
        CReentryScope(const CAnimatable& object, EReentry operation);
        ~CReentryScope();
        CReentryScope(const CReentryScope&) = delete;
        CReentryScope& operator=(const CReentryScope&) = delete;

        bool IsFirst() const { return m_first; }

    private:
        const CAnimatable& m_object;
        EReentry m_operation;
        bool m_first;
    };

    struct SParam {
        Reflection::CPropertyInfo* desc = nullptr;
        ref_ptr<CAnimatable> controller;
        // The controller as a controller (null when it is none), found once when it is stored.
        CController* evaluator = nullptr;
    };

    // Drops every entry, releasing the controllers without touching the reference lists.
    void ClearParams();
    // Parameter i's controller as a controller, without taking a reference; null when the index
    // is outside the parameters or the parameter has none.
    CController* GetParamEvaluator(int32_t index) const;

private:
    void StoreController(SParam& param, CAnimatable* controller);

    int32_t m_objectId;
    int32_t m_flags = 0;
    bool m_enabled = true;
    Reflection::CValue m_target;
    std::vector<SParam> m_params;
    mutable uint8_t m_operationsUnderWay = 0;
    mutable bool m_reentryReported = false;
};

} // namespace Ostrel::Scene
