#pragma once

#include <cstdint>

#include "engine/controls/StaticControls.h"
#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Matrix.h"
#include "engine/scene/KeyFramer.h"
#include "game/menu/KXBaseControl.h"

// The base of every dialog of the game: an engine dialog that may play a show curve when it
// appears and a hide curve before it goes, and that can be popped up as the active, focused
// dialog of its desktop.
class CMenuDialog : public CKXBaseControl<Ostrel::Controls::CDialog> {
public:
    using CCurve = Ostrel::KeyFramer::CBaseOneTimeEasyCurve<float, float>;

    static constexpr uint32_t DIALOG_STYLE = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;

    // A top-level dialog swallows its children's commands; one inside another control passes them up.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Asks for the show curve each time the dialog becomes visible.
    bool ProcessMessage(Ostrel::Controls::CControlMessage& message) override;
    // A visible dialog with a live hide curve stays visible until the curve ends.
    void Hide() override;
    // Advances both curves; the end of the hide curve hides the dialog. A dialog never blinks.
    void Update(float dt) override;

    // The base dialog has no animation: it drops the curve, so it shows and hides at once.
    virtual void StartShowAnimation() { m_showCurve.reset(); }
    virtual void StartHideAnimation() { m_hideCurve.reset(); }
    // Visible and child under a live parent, else visible alone; empty text.
    virtual void CreateDialog(Ostrel::Controls::CControlsManager* manager, Ostrel::Controls::CBaseControl* parent,
                              int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    // Called by the game's builder modifier right after it gave the dialog its resource set.
    virtual void OnBuiltFromLayout() {}
    // A dialog keeps the rectangle it is given.
    void OnMoving(Ostrel::Controls::CRect& /*rect*/) override {}

    // The animation value v: the live hide curve's, else the live show curve's, else 1.
    float GetAnimationValue() const;
    // The engine dialog's drawing at alpha v squared, scaled by 0.75 + 0.25 v squared about the
    // dialog's screen centre; the renderer's transform and global alpha are restored after.
    void DrawAnimated(Ostrel::Controls::CDrawContext& context);
    // The same without the scaling.
    void DrawFaded(Ostrel::Controls::CDrawContext& context);

    // Tags the dialog with the menu state, brings it to the front, makes it the active window,
    // gives it the focus unless the focus is already inside it, and shows it.
    void Popup(int32_t menuState);

    bool HasLiveShowCurve() const noexcept { return IsLive(m_showCurve); }
    bool HasLiveHideCurve() const noexcept { return IsLive(m_hideCurve); }

protected:
    static bool IsLive(const Ostrel::ref_ptr<CCurve>& curve) noexcept
    {
        return curve != nullptr && curve->GetRefCount() > 0;
    }
    // A linear curve from `from` to `to` over `duration` seconds, starting at time 0. Its time lags
    // one update behind, so a duration of 0 ends at the second update.
    static Ostrel::ref_ptr<CCurve> MakeCurve(float from, float to, float duration);
    // The standard show and hide animations of the animated dialogs.
    static constexpr float STANDARD_ANIMATION_SECONDS = 0.5f;
    void StartStandardShowAnimation(float seconds = STANDARD_ANIMATION_SECONDS)
    {
        m_showCurve = MakeCurve(0.0f, 1.0f, seconds);
    }
    void StartStandardHideAnimation(float seconds = STANDARD_ANIMATION_SECONDS)
    {
        m_hideCurve = MakeCurve(1.0f, 0.0f, seconds);
    }

    // Declared in this order: the destructor releases the hide curve first.
    Ostrel::ref_ptr<CCurve> m_showCurve;
    Ostrel::ref_ptr<CCurve> m_hideCurve;

    // What an animated drawing changes of the renderer, to be put back.
    struct SAnimatedDrawState {
        Ostrel::CMatrix23 transform;
        float globalAlpha = 1.0f;
    };
    // For derived dialogs that animate a drawing of their own: draws what was queued, then sets the
    // animation's global alpha and (when asked) its scaling; EndAnimatedDraw draws what the dialog
    // queued and puts the renderer back.
    SAnimatedDrawState BeginAnimatedDraw(Ostrel::Controls::CDrawContext& context, bool scale);
    static void EndAnimatedDraw(Ostrel::Controls::CDrawContext& context, const SAnimatedDrawState& saved);
};
