#pragma once

#include <vector>

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"

namespace KXData {
class CKXData;
}

namespace Ostrel::Controls {
class CBaseControl;
}

class CKXEngine;
class CKXGameApplication;

// One screen of the game in a slot of the screen engine. The engine calls these at fixed points;
// the base does what a screen without an opinion needs.
class CKXPart : public Ostrel::CReferenced, public Ostrel::CRefCounter<CKXPart> {
public:
    explicit CKXPart(CKXEngine* engine) noexcept : m_engine(engine) {}
    CKXPart(const CKXPart&) = delete;
    CKXPart& operator=(const CKXPart&) = delete;
    ~CKXPart() override;

    // The part's resource set; null for a part without one.
    virtual KXData::CKXData* GetData() { return nullptr; }
    // Makes and declares the resource set; the engine sets g_DeclareOnly around it.
    virtual void CreateData() {}
    virtual void Activate();
    // False makes the engine leave the current state for none.
    virtual bool Update(float step, float time);
    // Under the controls.
    virtual void Render() {}
    // Over the controls.
    virtual void RenderOverlay() {}
    virtual void ReleaseResources() {}
    virtual void Deactivate();
    virtual void OnActiveChanged(bool /*active*/) {}
    virtual void OnVisibleChanged(bool /*visible*/) {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseEnter() {}
    virtual void OnResize(int /*width*/, int /*height*/) {}
    virtual void OnSuspend() {}
    // Appends the part's work for the loading screen.
    virtual void AddDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& /*loaders*/) {}
    // The part's root control, counted; null for a part without one.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDesktop();

    CKXGameApplication* GetApplication() const noexcept;
    CKXEngine* GetEngine() const noexcept { return m_engine; }

    bool IsActive() const noexcept { return m_active; }
    bool IsVisible() const noexcept { return m_visible; }
    int GetFrameCounter() const noexcept { return m_frameCounter; }

protected:
    // A plain dark background behind a desktop while it shows, for screens without art of their own.
    void ClearBehind(const Ostrel::Controls::CBaseControl* desktop) const;
    // The flags without the notifications; the engine's slot operations notify.
    void SetActiveFlag(bool active) noexcept { m_active = active; }
    void SetVisibleFlag(bool visible) noexcept { m_visible = visible; }

private:
    friend class CKXEngine;
    friend class CScreenSlots;

    bool m_active = false;
    // Update steps while active, counted by the engine; the base never resets it.
    int m_frameCounter = 0;
    bool m_visible = true;
    CKXEngine* m_engine;
};
