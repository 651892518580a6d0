/*
 * Fades a black veil in or out over the control's area, with the child controls drawn on top. A
 * command waits in m_command until the next Update, which moves m_fadeAmount between 0 and 1 and
 * fires m_onFinished at the end; Draw turns the amount into the veil's opacity.
 */
#include "engine/controls/ScreenFadeControl.h"

#include <cmath>

#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel::Controls {

namespace {

constexpr uint32_t kVeilStyle = StyleChild | StyleTransparent;
constexpr float kInvisibleAlpha = 0.001f;

} // namespace

CScreenFadeControl::~CScreenFadeControl() = default;

void CScreenFadeControl::LoadAttributes()
{
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    if (float amount = 0.0f; ReadPlaceProperty(*object, "fade_amount", amount)) {
        // An amount that is not a number would never pass the end tests in Update, so the fade
        // would run on for ever.
        m_fadeAmount = std::isfinite(amount) ? amount : 0.0;
    }
    // A negative or endless duration would make a fade that never ends: such a fade ends at once.
    if (float duration = 0.0f; ReadPlaceProperty(*object, "fade_duration", duration)) {
        m_fadeDuration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    }
    ReadPlaceProperty(*object, "fade_in_alpha", m_fadeInAlpha);
    ReadPlaceProperty(*object, "fade_out_alpha", m_fadeOutAlpha);
}

void CScreenFadeControl::CreateFullScreen(CControlsManager* manager, CBaseControl* parent, int32_t id)
{
    const ref_ptr<CBaseControl> current = GetParent();
    const CBaseControl* area = IsAlive(current.get()) ? current.get()
                               : manager != nullptr   ? manager->GetRootDesktop()
                                                      : nullptr;
    const CRect client = area != nullptr ? area->GetClientRect() : CRect{};
    Create(manager, parent, 0, 0, client.Width(), client.Height(), CString(), kVeilStyle, id);
}

void CScreenFadeControl::Update(float dt)
{
    switch (m_command) {
    case CommandFadeIn:
        m_direction = 0;
        m_running = 1;
        break;
    case CommandFadeOut:
        m_direction = 1;
        m_running = 1;
        break;
    case CommandStop:
        m_running = 0;
        break;
    default:
        break;
    }
    // The command is used up here, but the amount is kept: a fade turned round at 0.4 goes back
    // from 0.4.
    m_command = CommandNone;
    if (m_running == 0) {
        return;
    }
    // A duration of 0 (or one that is no duration at all) ends the fade at this update.
    const bool instant = !(m_fadeDuration > 0.0f) || !std::isfinite(m_fadeDuration);
    // The duration covers the whole way from 0 to 1. With duration 2 and dt 0.5 the step is 0.25;
    // fading out from 0 reaches exactly 1.0 at the fourth update, which is not yet past the end,
    // and finishes at the fifth. The infinite step passes the end at once, and the clamp below
    // brings the amount back into range.
    const double step = instant ? HUGE_VAL : static_cast<double>(dt) / m_fadeDuration;
    bool finished = false;
    if (m_direction == 1) {
        m_fadeAmount += step;
        finished = m_fadeAmount > 1.0;
    } else {
        m_fadeAmount -= step;
        finished = m_fadeAmount < 0.0;
    }
    if (!finished) {
        return;
    }
    m_fadeAmount = m_direction == 1 ? 1.0 : 0.0;
    // Cleared before the event fires, so a handler finds the fade ended and a command it gives
    // stands until the next Update.
    m_running = 0;
    CEventControlParams params;
    m_onFinished.Fire(ref_ptr<CBaseControl>(this), params);
}

float CScreenFadeControl::GetVeilAlpha()
{
    const float blend = Ease(static_cast<float>(m_fadeAmount));
    // An eased value of 0 gives m_fadeInAlpha and 1 gives m_fadeOutAlpha; with 0.2 and 0.8, a
    // value of 0.5 gives 0.5.
    return (m_fadeOutAlpha - m_fadeInAlpha) * blend + m_fadeInAlpha;
}

void CScreenFadeControl::Draw(CDrawContext& context)
{
    const float alpha = GetVeilAlpha();
    // Not a number fails the test too and draws nothing.
    if (alpha >= kInvisibleAlpha) {
        context.EnableBlending();
        context.GetGraphics().SetBlendFunc(Graphics::BlendSrcAlpha, Graphics::BlendInvSrcAlpha);
        // Without the limit, 1.5 would make 382, whose top bit is lost in the shift, leaving a
        // half-clear veil.
        const float clamped = alpha > 1.0f ? 1.0f : alpha;
        const uint32_t alphaByte = static_cast<uint32_t>(clamped * 255.0f);
        const CRect& client = GetClientRect();
        context.FillRect(0, 0, client.Width(), client.Height(), alphaByte << 24);
        context.Flush();
    }
    DrawChildren(context);
}

} // namespace Ostrel::Controls
