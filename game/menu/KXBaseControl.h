#pragma once

#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/RefCounted.h"

namespace KXData {
class CKXData;
}

// A control's blink: while active its phase flips every period, starting dark, and a positive
// duration ends it by itself. The control keeps a stopped blink so that Start can run it again.
class CMenuControlFlicker : public Ostrel::CReferenced {
public:
    CMenuControlFlicker(Ostrel::Controls::CBaseControl* owner, float period) noexcept : m_owner(owner), m_period(period)
    {
    }

    // A duration of 0 or less runs until stopped. Restarting an active blink keeps its time and phase.
    void Start(float duration) noexcept
    {
        if (!m_active) {
            m_elapsed = 0.0f;
        }
        m_active = true;
        m_duration = duration;
    }
    // The phase keeps its last value.
    void Stop() noexcept
    {
        if (m_active) {
            m_elapsed = 0.0f;
        }
        m_active = false;
        m_duration = -1.0f;
    }
    // One update step; nothing while inactive.
    void Advance(float dt) noexcept
    {
        if (!m_active) {
            return;
        }
        m_elapsed += dt;
        // A period of 0 (or one that the time cannot be divided by) never lights the control.
        const float phases = m_period > 0.0f ? std::trunc(m_elapsed / m_period) : 0.0f;
        m_on = std::isfinite(phases) && std::fmod(phases, 2.0f) != 0.0f;
        if (m_duration > 0.0f && m_elapsed > m_duration) {
            m_elapsed = 0.0f;
            m_active = false;
            m_duration = -1.0f;
        }
    }

    // Lit: active and in the on phase.
    bool IsOn() const noexcept { return m_active && m_on; }
    bool IsActive() const noexcept { return m_active; }
    bool GetPhase() const noexcept { return m_on; }
    float GetElapsed() const noexcept { return m_elapsed; }
    float GetPeriod() const noexcept { return m_period; }
    float GetDuration() const noexcept { return m_duration; }
    Ostrel::Controls::CBaseControl* GetOwner() const noexcept { return m_owner; }

private:
    Ostrel::Controls::CBaseControl* m_owner;
    float m_elapsed = 0.0f;
    bool m_on = false;
    bool m_active = false;
    float m_period;
    float m_duration = -1.0f;
};

// The game's wrapper over an engine control class T (or over a class already wrapped): every
// behaviour of T, plus the resource set of the control's screen, a blink, and drawing of the control
// by itself outside the tree's drawing pass.
template <typename T>
class CKXBaseControl : public T {
public:
    ~CKXBaseControl() override { m_flicker.reset(); }

    // The set is the screen's; the control does not keep it alive.
    KXData::CKXData* GetData() const noexcept { return m_data; }
    void SetData(KXData::CKXData* data) noexcept { m_data = data; }

    // Counted, or null without a blink.
    Ostrel::ref_ptr<CMenuControlFlicker> GetFlicker() const { return m_flicker; }
    // Replaces the blink (null drops it: the way a caller stops an unlimited blink).
    void SetFlicker(CMenuControlFlicker* flicker) { m_flicker = flicker; }

    // T's own update, then the blink step.
    void Update(float dt) override
    {
        T::Update(dt);
        if (m_flicker != nullptr && m_flicker->GetRefCount() > 0) {
            m_flicker->Advance(dt);
        }
    }

    // Forgets the set and the blink, then tears T down; harmless a second time.
    virtual void Destroy()
    {
        m_data = nullptr;
        m_flicker.reset();
        T::Destroy();
    }

    // Draws the control at once in a drawing context of its own, with T's own drawing whatever a
    // derived class draws. Nothing without a manager or graphics.
    virtual void RenderSelf()
    {
        Ostrel::Controls::CControlsManager* manager = this->GetManager();
        Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
        Ostrel::Graphics::CGraphics* graphics = application != nullptr ? application->GetControlsGraphics() : nullptr;
        if (graphics == nullptr) {
            return;
        }
        // The parent's window corner for a child under a live parent, else the screen's corner; the
        // control's coordinates start at its own window corner from there.
        int32_t baseX = 0;
        int32_t baseY = 0;
        if (this->HasStyle(Ostrel::Controls::StyleChild)) {
            const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> parent = this->GetParent();
            if (Ostrel::Controls::CBaseControl::IsAlive(parent.get())) {
                baseX = parent->GetWindowRect().left;
                baseY = parent->GetWindowRect().top;
            }
        }
        Ostrel::Controls::CDrawContext context(*graphics);
        context.parentOriginX = baseX;
        context.parentOriginY = baseY;
        context.originX = baseX + this->GetWindowRect().left;
        context.originY = baseY + this->GetWindowRect().top;
        context.ApplyToDrawers();
        T::Draw(context);
        context.Flush();
    }

    // T's own creation from a layout object, past any override of a derived widget.
    virtual void CreateFromPlaceObjectBase(Ostrel::Controls::CControlsManager* manager,
                                           Ostrel::Controls::CBaseControl* parent,
                                           Ostrel::Controls::CPlaceObject* placeObject,
                                           Ostrel::Controls::CPlaceObject* container, const Ostrel::CString& text,
                                           uint32_t style, int32_t id)
    {
        T::CreateFromPlaceObject(manager, parent, placeObject, container, text, style, id);
    }

private:
    KXData::CKXData* m_data = nullptr;
    Ostrel::ref_ptr<CMenuControlFlicker> m_flicker;
};

// Gives the control a new unlimited blink of the period, started dark, in place of any blink it
// had. The one maker of blinks.
template <typename T>
Ostrel::ref_ptr<CMenuControlFlicker> StartControlFlicker(CKXBaseControl<T>& control, float period)
{
    const Ostrel::ref_ptr<CMenuControlFlicker> flicker(new CMenuControlFlicker(&control, period));
    control.SetFlicker(flicker.get());
    flicker->Start(-1.0f);
    return flicker;
}
