#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/foundation/RefCounted.h"

namespace Ostrel {
class CArchive;
}

// Small counted clocks and curves that game code drives itself for timers and one-shot
// animations. A time object keeps its own local time, which its owner advances once per update;
// a curve turns a time into a value. They are apart from the scene animation: nothing global
// advances them.
namespace Ostrel::KeyFramer {

class CBaseObject : public CReferenced {
public:
    // A parent hears of every child that leaves it.
    virtual void OnChildRemoved(CBaseObject* /*child*/) {}
};

// A clock. Children follow their parent's steps. A parent owns its children through counted
// references; the link back is not counted, so that a parent and its children are freed once
// their owner lets go. The parent clears the link of everything that points at it when it goes.
template <typename Time>
class CBaseTimeObject : public CBaseObject {
public:
    // A parent that is alive adds its current time to the start, lists the new object as its
    // child and hands it its current step.
    CBaseTimeObject(CBaseTimeObject* parent, Time startOffset);
    CBaseTimeObject(const CBaseTimeObject& other);
    // Copies start, time and step, shares the parent and takes a reference to every child.
    CBaseTimeObject& operator=(const CBaseTimeObject& other);
    ~CBaseTimeObject() override;

    // The local time lags one step behind: it grows by the step of the previous call.
    virtual void Advance(Time dt);
    virtual void SetTime(Time t, Time dt);

    CBaseTimeObject* GetParent() const noexcept { return m_parent; }
    const std::vector<ref_ptr<CBaseTimeObject>>& GetChildren() const noexcept { return m_children; }

    Time start;
    Time time = Time{};
    Time step = Time{};

private:
    void LinkTo(CBaseTimeObject* parent);
    void Unlink();

    CBaseTimeObject* m_parent = nullptr;
    std::vector<ref_ptr<CBaseTimeObject>> m_children;
    // Every object whose parent link points here, listed or not (copies share the link).
    std::vector<CBaseTimeObject*> m_linked;
};

template <typename Time>
class CBaseTimeSpan : public CBaseTimeObject<Time> {
public:
    CBaseTimeSpan(CBaseTimeObject<Time>* parent, Time startOffset, Time length)
        : CBaseTimeObject<Time>(parent, startOffset), duration(length)
    {
    }

    // Saved games hold a span as start, time and duration. Reading gives a fresh span (step 0, no
    // parent, no children) those three values.
    void Serialize(CArchive& archive);

    // Owners drop a span once its time has passed the end, strictly.
    bool IsExpired() const { return this->time > this->start + duration; }

    Time duration;
};

template <typename Time>
class CEndlessTimeSpan : public CBaseTimeObject<Time> {
public:
    CEndlessTimeSpan(CBaseTimeObject<Time>* parent, Time startOffset)
        : CBaseTimeObject<Time>(parent, startOffset)
    {
    }
};

template <typename Value, typename Time>
class CBaseOneTimeCurve : public CBaseTimeSpan<Time> {
public:
    CBaseOneTimeCurve(CBaseTimeObject<Time>* parent, Time startOffset, Time length)
        : CBaseTimeSpan<Time>(parent, startOffset, length)
    {
    }

    virtual Value Evaluate(Time /*t*/) const { return Value{}; }
    virtual Value GetValue() const { return Value{}; }
};

// A curve through keys kept sorted by time; its duration runs from the first key to the last.
template <typename Value, typename Time>
class CStdCurve : public CBaseOneTimeCurve<Value, Time> {
public:
    struct SKey {
        Time time;
        Value value;
    };

    CStdCurve() : CBaseOneTimeCurve<Value, Time>(nullptr, Time{}, Time{}) {}

    // Among keys of equal time the newest comes first.
    void AddKey(Time keyTime, Value value);
    // No keys and no length.
    void ClearKeys() noexcept
    {
        m_keys.clear();
        this->duration = Time{};
    }

    int GetNumKeys() const noexcept { return static_cast<int>(m_keys.size()); }
    const std::vector<SKey>& GetKeys() const noexcept { return m_keys; }

    // The last key whose time is not after t, clamped to the first key; -1 without keys.
    int FindKeyIndex(Time t) const noexcept;

    Value GetValue() const override { return this->Evaluate(this->time); }

protected:
    std::vector<SKey> m_keys;
};

template <typename Value, typename Time>
class CLinearCurve : public CStdCurve<Value, Time> {
public:
    // Straight lines between keys; the first key's value before it and the last key's after it.
    Value Evaluate(Time x) const override;
};

template <typename Value, typename Time>
class CStepCurve : public CStdCurve<Value, Time> {
public:
    // The value of the last key at or before x; the first key's before it.
    Value Evaluate(Time x) const override;
};

template <typename Value, typename Time>
class CBaseOneTimeEasyCurve : public CBaseOneTimeCurve<Value, Time> {
public:
    CBaseOneTimeEasyCurve(CBaseTimeObject<Time>* parent, Value fromValue, Value toValue,
                          Time startOffset, Time length)
        : CBaseOneTimeCurve<Value, Time>(parent, startOffset, length), from(fromValue), to(toValue)
    {
    }

    // From `from` to `to` over the span, shaped by Ease; a time that cannot be placed gives `from`.
    Value GetValue() const override;
    virtual float Ease(float u) const { return u; }

    Value from;
    Value to;
};

// ---------------------------------------------------------------------------------------------

template <typename Time>
CBaseTimeObject<Time>::CBaseTimeObject(CBaseTimeObject* parent, Time startOffset)
    : start(startOffset)
{
    if (parent != nullptr && parent->GetRefCount() > 0) {
        start = start + parent->time;
        LinkTo(parent);
        parent->m_children.emplace_back(this);
        Advance(parent->step);
    }
}

template <typename Time>
CBaseTimeObject<Time>::CBaseTimeObject(const CBaseTimeObject& other)
    : CBaseObject(other), start(other.start), time(other.time), step(other.step),
      m_children(other.m_children)
{
    LinkTo(other.m_parent);
}

template <typename Time>
CBaseTimeObject<Time>& CBaseTimeObject<Time>::operator=(const CBaseTimeObject& other)
{
    if (this == &other) {
        return *this;
    }
    start = other.start;
    time = other.time;
    step = other.step;
    if (m_parent != other.m_parent) {
        Unlink();
        LinkTo(other.m_parent);
    }
    m_children = other.m_children;
    return *this;
}

template <typename Time>
CBaseTimeObject<Time>::~CBaseTimeObject()
{
    if (CBaseTimeObject* parent = m_parent) {
        auto& siblings = parent->m_children;
        const auto listed = std::find(siblings.begin(), siblings.end(), this);
        if (listed != siblings.end() && parent->GetRefCount() > 0) {
            // Only an object that does not live by its count can go while its parent still
            // lists it; the count taken here keeps dropping the entry from deleting it twice.
            AddRef();
            siblings.erase(listed);
            parent->OnChildRemoved(this);
        }
        Unlink();
    }
    for (CBaseTimeObject* linked : m_linked) {
        linked->m_parent = nullptr;
    }
    m_linked.clear();
    m_children.clear();
}

template <typename Time>
void CBaseTimeObject<Time>::LinkTo(CBaseTimeObject* parent)
{
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_linked.push_back(this);
    }
}

template <typename Time>
void CBaseTimeObject<Time>::Unlink()
{
    if (m_parent != nullptr) {
        auto& linked = m_parent->m_linked;
        const auto entry = std::find(linked.begin(), linked.end(), this);
        if (entry != linked.end()) {
            linked.erase(entry);
        }
        m_parent = nullptr;
    }
}

template <typename Time>
void CBaseTimeObject<Time>::Advance(Time dt)
{
    time = time + step;
    step = dt;
    for (const ref_ptr<CBaseTimeObject>& child : m_children) {
        child->Advance(dt);
    }
}

template <typename Time>
void CBaseTimeObject<Time>::SetTime(Time t, Time dt)
{
    time = t;
    step = dt;
    for (const ref_ptr<CBaseTimeObject>& child : m_children) {
        child->SetTime(t, dt);
    }
}

template <typename Value, typename Time>
void CStdCurve<Value, Time>::AddKey(Time keyTime, Value value)
{
    const auto at = std::find_if(m_keys.begin(), m_keys.end(),
                                 [keyTime](const SKey& key) { return key.time >= keyTime; });
    m_keys.insert(at, SKey{keyTime, value});
    this->duration = m_keys.size() >= 2 ? m_keys.back().time - m_keys.front().time : Time{};
}

template <typename Value, typename Time>
int CStdCurve<Value, Time>::FindKeyIndex(Time t) const noexcept
{
    if (m_keys.empty()) {
        return -1;
    }
    const auto after = std::find_if(m_keys.begin(), m_keys.end(),
                                    [t](const SKey& key) { return !(key.time <= t); });
    return std::max(0, static_cast<int>(after - m_keys.begin()) - 1);
}

template <typename Value, typename Time>
Value CLinearCurve<Value, Time>::Evaluate(Time x) const
{
    const auto& keys = this->m_keys;
    if (keys.empty()) {
        return Value{};
    }
    if (keys.size() == 1 || x >= keys.back().time) {
        return keys.back().value;
    }
    const auto next = std::find_if(keys.begin(), keys.end(),
                                   [x](const typename CStdCurve<Value, Time>::SKey& key) {
                                       return key.time >= x;
                                   });
    if (next == keys.begin() || next == keys.end()) {
        return keys.front().value;
    }
    const auto& previous = *(next - 1);
    const double span = static_cast<double>(next->time) - static_cast<double>(previous.time);
    const double u = std::abs(span) > 0.0
                         ? (static_cast<double>(x) - static_cast<double>(previous.time)) / span
                         : 0.0;
    return static_cast<Value>((next->value - previous.value) * u) + previous.value;
}

template <typename Value, typename Time>
Value CStepCurve<Value, Time>::Evaluate(Time x) const
{
    const int index = this->FindKeyIndex(x);
    return index < 0 ? Value{} : this->m_keys[static_cast<std::size_t>(index)].value;
}

template <typename Value, typename Time>
Value CBaseOneTimeEasyCurve<Value, Time>::GetValue() const
{
    if (!(this->time >= this->start)) {
        return from;
    }
    if (this->time > this->start + this->duration) {
        return to;
    }
    const float u = this->duration != Time{} ? (this->time - this->start) / this->duration : 0.0f;
    return Ease(u) * (to - from) + from;
}

} // namespace Ostrel::KeyFramer
