#pragma once

#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"

namespace KXData {
class CKXData;
}

// A blink: while active, its on-phase flips every period; it stops by itself once a positive
// duration has passed.
class CFlicker : public Ostrel::CReferenced {
public:
    // A duration of 0 or less blinks until stopped.
    void Start(float period, float duration)
    {
        m_period = period;
        m_duration = duration;
        m_elapsed = 0.0f;
        m_active = true;
        m_onPhase = false;
    }
    void Stop()
    {
        m_elapsed = 0.0f;
        m_active = false;
        m_duration = -1.0f;
    }
    void Advance(float dt)
    {
        if (!m_active) {
            return;
        }
        m_elapsed += dt;
        const float periods = m_period > 0.0f ? std::floor(m_elapsed / m_period) : 0.0f;
        m_onPhase = std::fmod(periods, 2.0f) != 0.0f;
        if (m_duration > 0.0f && m_elapsed > m_duration) {
            Stop();
        }
    }

    bool IsActive() const noexcept { return m_active; }
    bool IsOnPhase() const noexcept { return m_onPhase; }
    float GetElapsed() const noexcept { return m_elapsed; }

private:
    float m_period = 1.0f;
    float m_duration = -1.0f;
    float m_elapsed = 0.0f;
    bool m_active = false;
    bool m_onPhase = false;
};

// The game's wrapper over an engine control class: every behaviour of T, plus the resource set
// the control's screen draws from and an optional blink.
// Stand-in: the game's widget core completes this (blink timing and drawing rules of every widget kind).
template <typename T>
class CKXBaseControl : public T {
public:
    // The set is the screen's; the control does not keep it alive.
    KXData::CKXData* GetData() const noexcept { return m_data; }
    void SetData(KXData::CKXData* data) noexcept { m_data = data; }

    // Counted, or null without a blink.
    Ostrel::ref_ptr<CFlicker> GetFlicker() const { return m_flicker; }
    // Makes the blink when there is none.
    CFlicker& GetOrCreateFlicker()
    {
        if (m_flicker == nullptr) {
            m_flicker = new CFlicker();
        }
        return *m_flicker;
    }

    // Forgets the set and the blink, then destroys the control and its children.
    void Destroy()
    {
        m_data = nullptr;
        m_flicker.reset();
        T::Destroy();
    }

    void Update(float dt) override
    {
        if (m_flicker != nullptr) {
            m_flicker->Advance(dt);
        }
    }

    void CreateFromPlaceObjectBase(Ostrel::Controls::CControlsManager* manager, Ostrel::Controls::CBaseControl* parent,
                                   Ostrel::Controls::CPlaceObject* placeObject,
                                   Ostrel::Controls::CPlaceObject* container, const Ostrel::CString& text,
                                   uint32_t style, int32_t id)
    {
        T::CreateFromPlaceObject(manager, parent, placeObject, container, text, style, id);
    }

private:
    KXData::CKXData* m_data = nullptr;
    Ostrel::ref_ptr<CFlicker> m_flicker;
};
