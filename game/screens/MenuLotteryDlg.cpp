/*
 * Fills a dialog from the lottery ticket held as its context, sizes and places it, and hands the
 * player's answer back to the ticket. OnShow sets up buttons, portrait, picture and text before
 * the layout runs, because the dialog's size follows from them. OnCommand lets Answer act on a
 * ticket that is still in its shown state and then hides the dialog; OnHide drops the context,
 * after which GetTicket returns null. Draw applies the show and hide animation as a transform and
 * an alpha, leaving the control rectangles alone.
 */
#include "game/screens/MenuLotteryDlg.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlTypes.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Graphics.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/ChildLayout.h"
#include "game/menu/MenuState.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/units/KXUnit.h"

namespace KXMenu {

using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

namespace {

// The entry whose text stands in the dialog before an answer; the yes and no entries supply
// captions and answer texts.
constexpr int32_t kShownEntry = CLotteryTicket::ENTRY_DEFAULT;

void ShowIf(CBaseControl& control, bool shown)
{
    control.ModifyStyle(Ostrel::Controls::StyleVisible, shown ? Ostrel::Controls::StyleVisible : 0u);
}

// Returns a reference, so a missing slot needs the static empty string to refer to. A negative
// slot turns into a huge size_t and falls into the same branch.
const Ostrel::CString& EntryText(const CLotteryTicket& ticket, int32_t entry, int32_t slot)
{
    static const Ostrel::CString kEmpty;
    const CLotteryTicket::CEntry& slots = ticket.GetEntry(entry);
    return static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)].text : kEmpty;
}

void SetRectIfChanged(CBaseControl& control, const CRect& rect)
{
    if (!(control.GetWindowRect() == rect)) {
        control.SetRect(rect);
    }
}

} // namespace

// The cast gives null both for an empty context and for a context of another type, so callers have
// to test the result.
CLotteryTicket* CMenuLotteryDlg::GetTicket() const
{
    return dynamic_cast<CLotteryTicket*>(GetContext().get());
}

// Centres across the canvas and within the play area, without clamping. A 600 by 400 dialog on a
// height of 765 gets x = 512 - 300 = 212 and y = 554 / 2 - 200 + 66 = 143.
Ostrel::Geometry::CPoint CMenuLotteryDlg::PlaceFor(int32_t width, int32_t height, int32_t screenHeight) noexcept
{
    return {CANVAS_WIDTH / 2 - width / 2, (screenHeight - PANELS) / 2 - height / 2 + TOP_BAR};
}

void CMenuLotteryDlg::ShowButtons(const CLotteryTicket* ticket)
{
    CBaseControl* take = GetChildByID(ID_TAKE);
    CBaseControl* yes = GetChildByID(ID_YES);
    CBaseControl* no = GetChildByID(ID_NO);
    const bool choice = ticket != nullptr && ticket->HasChoice();
    ShowIf(*take, !choice);
    ShowIf(*yes, choice);
    ShowIf(*no, choice);
    // Without a choice the yes and no buttons are hidden, so their captions and widths need no
    // update.
    if (!choice) {
        return;
    }
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    const Ostrel::CString& yesTitle = EntryText(*ticket, CLotteryTicket::ENTRY_YES, CLotteryTicket::SLOT_TITLE);
    const Ostrel::CString& noTitle = EntryText(*ticket, CLotteryTicket::ENTRY_NO, CLotteryTicket::SLOT_TITLE);
    yes->SetText(yesTitle.IsEmpty() ? locale.GetString("BTN_YES") : yesTitle);
    no->SetText(noTitle.IsEmpty() ? locale.GetString("BTN_NO") : noTitle);
    // The dialog's own minimum width is the limit passed for measuring both captions.
    const auto limit = static_cast<float>(GetMinSizeX());
    float textWidth = 0.0f;
    for (const CBaseControl* button : {yes, no}) {
        float width = 0.0f;
        float height = 0.0f;
        button->MeasureText(limit, false, width, height);
        textWidth = std::max(textWidth, width);
    }
    // Both buttons get one width, taken from the wider caption but not below the yes button's
    // minimum. With paddings of 10, a minimum of 80 and captions of 60 and 95 that is 10 + 95 + 10
    // = 115.
    const CRect& padding = yes->GetPadding();
    const auto width = static_cast<int32_t>(static_cast<float>(padding.left) +
                                            std::max(static_cast<float>(yes->GetMinSizeX()), textWidth) +
                                            static_cast<float>(padding.right));
    if (width < 0) {
        return;
    }
    // Only the right edge moves here; the layout pass in OnShow runs after this and works with the
    // new widths.
    for (CBaseControl* button : {yes, no}) {
        const CRect& rect = button->GetWindowRect();
        SetRectIfChanged(*button, {rect.left, rect.top, rect.left + width, rect.bottom});
    }
}

bool CMenuLotteryDlg::OnShow()
{
    const CLotteryTicket* ticket = GetTicket();
    ShowButtons(ticket);

    const Ostrel::ref_ptr<CKXUnit> unit = ticket != nullptr ? ticket->GetUnit() : nullptr;
    Ostrel::Graphics::CSprite* picture = ticket != nullptr ? ticket->GetPicture().sprite : nullptr;
    auto* portrait = GetChild<CUnitImage>(ID_UNIT);
    portrait->SetUnit(unit.get());
    // A picture takes precedence: the villager is shown only when the ticket has a unit and no
    // picture.
    ShowIf(*portrait, unit != nullptr && picture == nullptr);

    CBaseControl* image = GetChildByID(ID_PICTURE);
    ShowIf(*image, picture != nullptr);
    if (picture != nullptr) {
        picture->SetFrameIndex(ticket->GetPicture().frame);
        image->SetSprite(picture);
        int width = 0;
        int height = 0;
        picture->GetFrameSize(width, height);
        image->MoveWindow(0, 0, width, height);
    }

    CBaseControl* text = GetChildByID(ID_TEXT);
    text->SetText(ticket != nullptr ? EntryText(*ticket, kShownEntry, CLotteryTicket::SLOT_TEXT) : Ostrel::CString());
    // Set again at each showing, because the second layout pass below may have replaced these
    // minimums the last time.
    text->SetSizeLimits(TEXT_MIN_WIDTH, TEXT_MIN_HEIGHT, text->GetMaxSizeX(), text->GetMaxSizeY());

    // The floors give 819 and 612, the values of MAX_WIDTH and MAX_HEIGHT.
    SetSizeLimits(GetMinSizeX(), GetMinSizeY(), static_cast<int32_t>(std::floor(819.7)),
                  static_cast<int32_t>(std::floor(612.5)));
    LayoutDialogToContent(Ostrel::ref_ptr<CBaseControl>(this));
    const CRect& laid = GetWindowRect();
    // A dialog taller than wide is laid out once more with its height as the text's minimum width.
    // At 500 by 600 the ratio is 0.83, so the text becomes at least 600 wide and its minimum
    // height drops to 0. The max with 1 keeps an empty rectangle from dividing by zero.
    if (static_cast<float>(laid.Width()) / static_cast<float>(std::max(laid.Height(), 1)) < 1.0f) {
        text->SetSizeLimits(laid.Height(), 0, text->GetMaxSizeX(), text->GetMaxSizeY());
        LayoutDialogToContent(Ostrel::ref_ptr<CBaseControl>(this));
    }

    const CRect& rect = GetWindowRect();
    const Ostrel::Controls::CControlsManager* manager = GetManager();
    const Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    const int32_t screenHeight = application != nullptr ? application->GetScreenHeight() : 765;
    const Ostrel::Geometry::CPoint at = PlaceFor(rect.Width(), rect.Height(), screenHeight);
    // Keeps the size the layout produced and changes the position alone, so it has to follow the
    // last layout pass.
    SetRectIfChanged(*this, {at.x, at.y, at.x + rect.Width(), at.y + rect.Height()});

    if (CKXLevel* level = GetLevel(); level != nullptr && level->GetData() != nullptr) {
        level->GetData()->PlaySound(KXData::JING_LOTTERY_TICKET);
    }
    return CMenuScaledDialog::OnShow();
}

void CMenuLotteryDlg::Answer(CLotteryTicket& ticket, int32_t id)
{
    // Taking applies the default answer and opens no message box.
    if (id == ID_TAKE) {
        ticket.Choose(CLotteryTicket::ANSWER_DEFAULT);
        return;
    }
    if (id != ID_YES && id != ID_NO) {
        return;
    }
    const int32_t entry = id == ID_YES ? CLotteryTicket::ENTRY_YES : CLotteryTicket::ENTRY_NO;
    // The texts are prepared before the choice is applied, and the answer is read after both
    // calls. An empty answer text, or a parent that is no script desktop, means no box.
    ticket.PrepareTexts(entry);
    ticket.Choose(id == ID_YES ? CLotteryTicket::ANSWER_YES : CLotteryTicket::ANSWER_NO);
    const Ostrel::CString& answer = EntryText(ticket, entry, CLotteryTicket::SLOT_TEXT);
    auto* desktop = dynamic_cast<KXXMLScript::IScriptDesktop*>(GetParent().get());
    if (!answer.IsEmpty() && desktop != nullptr) {
        ticket.SetShownControl(desktop->ShowMessageBox(std::string(answer.c_str()), SHOW_LOTTERY_ANSWER_DLG));
    }
}

bool CMenuLotteryDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    // An early command is reported as handled, yet neither answers the ticket nor closes the
    // dialog.
    if (GetVisibleTime() < COMMAND_AFTER_SECONDS) {
        return true;
    }
    // A ticket is answered once: a second click while the dialog fades out only closes it.
    const Ostrel::ref_ptr<CLotteryTicket> ticket(GetTicket());
    if (ticket != nullptr && !HasLiveHideCurve() && ticket->GetState() == CLotteryTicket::STATE_SHOWN) {
        Answer(*ticket, id);
    }
    // Reached for unknown ids and for a missing ticket too, so any command after the delay closes
    // the dialog.
    Hide();
    return true;
}

bool CMenuLotteryDlg::OnHide()
{
    // Cleared before the base call, so whatever the base triggers already finds no ticket.
    SetContext(nullptr);
    return CMenuScaledDialog::OnHide();
}

void CMenuLotteryDlg::SetText(const Ostrel::CString& text)
{
    GetChildByID(ID_TEXT)->SetText(text);
}

void CMenuLotteryDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    // At 0 the dialog has scale 0.75 and alpha 0, at 0.5 scale 0.8125 and alpha 0.25, at 1 both
    // are 1. A value above 1 enlarges it further while alpha stays at 1.
    const float v = GetAnimationValue();
    const float squared = v * v;
    const float scale = 0.75f + 0.25f * squared;
    const float alpha = std::clamp(squared, 0.0f, 1.0f);
    const Ostrel::Controls::CControlsManager* manager = GetManager();
    const Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    const auto cx = static_cast<float>(application != nullptr ? application->GetScreenWidth() / 2 : CANVAS_WIDTH / 2);
    const auto cy = static_cast<float>(application != nullptr ? application->GetScreenHeight() / 2 : 0);

    Ostrel::Graphics::CGraphics& graphics = context.GetGraphics();
    // Sends out what was batched earlier before the transform changes; the flush after the base
    // call does the same for the dialog's own drawing.
    context.Flush();
    const Ostrel::CMatrix23 saved = graphics.GetTransform();
    Ostrel::CMatrix23 local;
    local.m[0][0] = scale;
    // This offset keeps the centre fixed: for cx = 512 and scale 0.75 it is 128, and 512 * 0.75 +
    // 128 = 512.
    local.m[0][2] = cx * (1.0f - scale);
    local.m[1][1] = scale;
    local.m[1][2] = cy * (1.0f - scale);
    graphics.SetTransform(saved.Multiply(local));
    graphics.SetGlobalAlpha(alpha);
    CMenuScaledDialog::Draw(context);
    context.Flush();
    graphics.SetGlobalAlpha(1.0f);
    graphics.SetTransform(saved);
}

void RegisterMenuLotteryDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CMenuLotteryDlg>("KXMenu::CMenuLotteryDlg");
    RegisterBase<CMenuLotteryDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CMenuLotteryDlg>();
}

} // namespace KXMenu
