#include "engine/controls/ControlsManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/DrawContext.h"
#include "engine/controls/StdControlsDrawing.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Controls {

namespace {

// The classic system colours, in system-colour index order, red in the low byte.
constexpr uint32_t kDefaultColours[CControlsManager::COLOUR_COUNT] = {
    0xFFC8D0D4u, 0xFFA56E3Au, 0xFF6A240Au, 0xFF808080u, 0xFFC8D0D4u, 0xFFFFFFFFu, 0xFF000000u,
    0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFC8D0D4u, 0xFFC8D0D4u, 0xFF808080u, 0xFF6A240Au,
    0xFFFFFFFFu, 0xFFC8D0D4u, 0xFF808080u, 0xFF808080u, 0xFF000000u, 0xFFC8D0D4u, 0xFFFFFFFFu,
    0xFF404040u, 0xFFC8D0D4u, 0xFF000000u, 0xFFE1FFFFu, 0xFFB5B5B5u, 0xFF800000u, 0xFFF0CAA6u,
};

} // namespace

CTimer::CTimer(CControlsManager* manager, CBaseControl* owner, float period)
    : m_manager(manager), m_owner(owner), m_period(period)
{
}

CTimer::~CTimer() = default;

CControlsManager::CControlsManager(IControlsApplication* application, std::unique_ptr<CControlsDrawing> drawing)
    : m_application(application), m_drawing(std::move(drawing))
{
    if (m_drawing == nullptr) {
        m_drawing = std::make_unique<CStdControlsDrawing>(*this);
    }
}

CControlsManager::~CControlsManager()
{
    DestroyRootDesktop();
    m_queue.clear();
    m_toolTipTimer.reset();
    m_timers.clear();
    m_toolTipWnd.reset();
    m_rootDesktop.reset();
}

bool CControlsManager::OnCreate(IControlsApplication* application)
{
    m_application = application;
    m_rootDesktop = new CDesktop();
    m_focus = m_rootDesktop.get();
    m_activeWindow = nullptr;
    const int32_t width = application != nullptr ? application->GetScreenWidth() : 0;
    const int32_t height = application != nullptr ? application->GetScreenHeight() : 0;
    m_rootDesktop->Create(this, nullptr, 0, 0, width, height, CString(), StyleVisible, 0);

    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), m_colours);
    m_secondAutoRepeatDelay = 0.5f;
    m_secondAutoRepeatInterval = 0.04f;
    m_autoRepeatDelay = 0.5f;
    m_autoRepeatInterval = 0.04f;
    m_highlightPeriod = 0.3f;
    m_caretColour = 0xFF000000u;
    m_sliderThumbSize = 16;
    m_scrollBarSize = 16;
    m_dropDownOffset = 16;
    m_furtherMetrics[0] = 20;
    m_furtherMetrics[1] = 20;
    m_furtherMetrics[2] = 10;
    m_captionHeight = CAPTION_HEIGHT;
    return true;
}

void CControlsManager::DestroyRootDesktop()
{
    // The tree is destroyed once: at shutdown, and by the destructor only when nobody did before.
    if (const ref_ptr<CDesktop> root = std::move(m_rootDesktop)) {
        root->Destroy();
    }
}

CBaseControl* CControlsManager::ControlFromPoint(int32_t x, int32_t y)
{
    return CBaseControl::IsAlive(m_rootDesktop.get()) ? m_rootDesktop->ControlFromPoint(x, y) : nullptr;
}

// --- Slots -------------------------------------------------------------------------------------------------------

void CControlsManager::SetCapture(CBaseControl* control, bool cancel)
{
    if (m_capture.get() == control) {
        return;
    }
    // The old holder keeps the capture while it hears of the change, so it swallows that message
    // like any other. A handler that changes the capture meanwhile does not tell it again.
    const ref_ptr<CBaseControl> old = m_capture.get();
    if (old != nullptr && old.get() != m_releasingHolder) {
        CBaseControl* const outerHolder = m_releasingHolder;
        m_releasingHolder = old.get();
        CControlMessage message;
        message.type = cancel ? MsgCaptureCancelled : MsgCaptureReleased;
        message.control = control;
        SendControlMessage(old, message);
        m_releasingHolder = outerHolder;
        if (m_capture.get() == control) {
            return;
        }
    }
    if (CBaseControl::IsAlive(control)) {
        m_capture = control;
        CControlMessage message;
        message.type = MsgCaptureSet;
        message.control = control;
        SendControlMessage(control, message);
    }
    m_capture = control;
}

bool CControlsManager::SetFocus(CBaseControl* control)
{
    if (m_focus.get() == control) {
        return false;
    }
    CBaseControl* active = m_activeWindow.get();
    if (CBaseControl::IsAlive(control) && active != nullptr && !control->IsChildOf(active)) {
        return false;
    }
    if (CBaseControl* old = m_focus.get()) {
        CControlMessage message;
        message.type = MsgFocusLost;
        if (!SendControlMessage(old, message)) {
            return false;
        }
        m_focus = nullptr;
    }
    if (CBaseControl::IsAlive(control)) {
        CControlMessage message;
        message.type = MsgFocusGained;
        if (!SendControlMessage(control, message)) {
            m_focus = nullptr;
            return false;
        }
    }
    m_focus = control;
    return true;
}

void CControlsManager::SetHover(CBaseControl* control)
{
    if (m_hover.get() == control) {
        return;
    }
    if (const ref_ptr<CBaseControl> old = m_hover.get()) {
        CControlMessage left;
        left.type = MsgMouseLeave;
        left.control = control;
        SendControlMessage(old, left);
        if (old->HasStyle(StyleToolTip) && (old->GetState() & StateToolTipShown) != 0) {
            old->SetState(old->GetState() & ~StateToolTipShown);
            CControlMessage hide;
            hide.type = MsgHideToolTip;
            hide.control = old.get();
            SendControlMessage(old, hide);
        }
    }
    RemoveToolTipTimer();
    m_hover = nullptr;
    if (CBaseControl::IsAlive(control)) {
        m_hover = control;
        CControlMessage entered;
        entered.type = MsgMouseEnter;
        entered.control = control;
        SendControlMessage(control, entered);
        if (control->HasStyle(StyleToolTip) && m_hover.get() == control) {
            m_toolTipTimer = AddTimer(control, control->GetToolTipPeriod());
        }
    }
}

// --- Timers ------------------------------------------------------------------------------------------------------

ref_ptr<CTimer> CControlsManager::AddTimer(CBaseControl* owner, float period)
{
    ref_ptr<CTimer> timer(new CTimer(this, owner, period));
    m_timers.push_back(timer);
    return timer;
}

void CControlsManager::RemoveTimer(CTimer* timer)
{
    const auto found = std::find(m_timers.begin(), m_timers.end(), timer);
    if (found != m_timers.end()) {
        m_timers.erase(found);
    }
}

void CControlsManager::RemoveToolTipTimer()
{
    if (m_toolTipTimer != nullptr) {
        const ref_ptr<CTimer> timer = std::move(m_toolTipTimer);
        RemoveTimer(timer.get());
    }
}

void CControlsManager::RunTimers()
{
    if (m_timers.empty()) {
        return;
    }
    // Handlers add and remove timers (their own among them) while the list is walked: the walk
    // goes over the list as it was and passes by the timers removed on the way.
    const std::vector<ref_ptr<CTimer>> timers = m_timers;
    for (const ref_ptr<CTimer>& timer : timers) {
        if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end()) {
            continue;
        }
        if (!timer->IsArmed()) {
            timer->SetLastExpiry(m_currentTime);
            continue;
        }
        if (m_currentTime < timer->GetLastExpiry() + timer->GetPeriod()) {
            continue;
        }
        timer->SetLastExpiry(m_currentTime);
        CControlMessage message;
        message.type = MsgTimer;
        message.timer = timer.get();
        message.control = timer->GetOwner();
        SendControlMessage(timer->GetOwner(), message);
    }
}

// --- Update and drawing -------------------------------------------------------------------------------------------

void CControlsManager::Update(float time, float dt)
{
    m_currentTime = time;
    if (m_pulseRestart) {
        m_pulseRestart = false;
        m_pulseOrigin = time;
    }
    if (m_keyboardTarget.get() != nullptr) {
        const double phase = (static_cast<double>(time) - m_pulseOrigin) / m_highlightPeriod * std::numbers::pi;
        m_highlightPulse = static_cast<float>((1.0 - std::cos(phase)) * 0.5 * 1.2 + 0.2);
    }
    RunTimers();
    DeliverQueue();
    if (CBaseControl::IsAlive(m_rootDesktop.get())) {
        const ref_ptr<CDesktop> root = m_rootDesktop;
        root->UpdateTree(dt);
    }
}

void CControlsManager::DeliverQueue()
{
    // Messages queued while these are delivered wait for the next Update.
    std::vector<CControlMessage> delivering;
    delivering.swap(m_queue);
    for (CControlMessage& message : delivering) {
        if (CBaseControl* target = message.target.get()) {
            SendControlMessage(target, message);
        }
    }
    delivering.clear();
    if (m_queue.empty()) {
        // Keep the storage for the next frame's messages.
        m_queue.swap(delivering);
    }
}

void CControlsManager::DrawHighlight(CDrawContext& context)
{
    CBaseControl* target = m_keyboardTarget.get();
    if (target == nullptr || target->GetHighlightRect().IsEmpty() || m_highlightPulse <= 0.0f) {
        return;
    }
    const int32_t alpha = std::clamp(static_cast<int32_t>(m_highlightPulse * 255.0f), 0, 255);
    const uint32_t colour = (m_caretColour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
    const CRect& rect = target->GetHighlightRect();
    context.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), colour);
    context.Flush();
}

void CControlsManager::Render(CBaseControl* only, CBaseControl* excluded)
{
    if (!CBaseControl::IsAlive(m_rootDesktop.get())) {
        return;
    }
    Graphics::CGraphics* graphics = m_application != nullptr ? m_application->GetControlsGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    const ref_ptr<CDesktop> root = m_rootDesktop;
    if (CBaseControl::IsAlive(only)) {
        if (!only->HasStyle(StyleVisible)) {
            return;
        }
        root->SetDrawSelf(false);
        only->SetDrawSelf(true);
        if (const ref_ptr<CBaseControl> parent = only->GetParent()) {
            for (const ref_ptr<CBaseControl>& sibling : parent->GetChildren()) {
                if (sibling.get() != only) {
                    sibling->SetSkipDraw(true);
                }
            }
        }
    } else {
        root->SetDrawSelf(true);
    }
    if (excluded != nullptr) {
        excluded->SetSkipDraw(true);
    }

    CDrawContext context(*graphics);
    root->OnPreDraw();
    context.originX = root->GetWindowRect().left;
    context.originY = root->GetWindowRect().top;
    context.clip = {0, 0, root->GetWindowRect().Width(), root->GetWindowRect().Height()};
    context.parentOriginX = 0;
    context.parentOriginY = 0;
    context.ApplyToDrawers();
    root->Draw(context);
    context.GetPrimitiveBatch().Flush();
    context.Flush();
}

} // namespace Ostrel::Controls
