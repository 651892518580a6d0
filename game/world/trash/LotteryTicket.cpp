/*
 * Carries a scripted ticket from its XML element to its answer and its aftermath. The element
 * fills three entries, default, yes and no, each a row of slots for texts, amounts and commands.
 * Activation sets the ticket waiting; updates show it once the desktop is free and the costs can
 * be met, and show it again if its dialog vanishes unanswered. An answer applies one entry's
 * amounts, then further updates run the command sequences until they end and the dialog is gone.
 * Clearing empties the entries, so later methods check an entry's size before they index it.
 */
#include "game/world/trash/LotteryTicket.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/XmlNode.h"
#include "engine/graphics/BBCode.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuWidgets.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/ScriptDialogs.h"
#include "game/world/script/ScriptVillagers.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

constexpr int32_t kUnitSelectCommandId = 70;
// The lowest shown health a ticket leaves a villager with.
constexpr float kHealthFloor = 0.1f;

// The need and skill attributes: slot, attribute.
constexpr struct {
    int32_t slot;
    const char* attribute;
} kNumberAttributes[] = {
    {CLotteryTicket::SLOT_HEALTH, "unit_health"},     {CLotteryTicket::SLOT_HUNGRY, "unit_hungry"},
    {CLotteryTicket::SLOT_FUN, "unit_fun"},           {CLotteryTicket::SLOT_FARMING, "skill_farming"},
    {CLotteryTicket::SLOT_BUILDING, "skill_building"}, {CLotteryTicket::SLOT_SCIENCE, "skill_scienting"},
};

CLotteryTicket::CEntry EmptyEntry()
{
    return CLotteryTicket::CEntry(CLotteryTicket::kSlotCount);
}

// The whole text is one decimal number; anything else (a unit, a formula, spaces) is not.
bool ParseWholeNumber(const Ostrel::CString& text, float& value)
{
    // Accepts "+5" and "-0.5" but refuses "5%" or "5 ", since the parser must stop exactly at the
    // end. The plus sign is skipped by hand because from_chars does not take one, and the finite
    // check turns away "inf" and "nan". On failure the caller's value is untouched.
    const std::string_view view = text.View();
    if (view.empty()) {
        return false;
    }
    const char* begin = view.data();
    const char* end = begin + view.size();
    if (*begin == '+') {
        ++begin;
    }
    float parsed = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool IsLiving(const CKXUnit* unit)
{
    // A villager with no references left, or one waiting for removal, counts as absent even though
    // its memory can still be reached.
    return unit != nullptr && unit->GetRefCount() > 0 && !unit->IsPendingRemoval();
}

void ReplaceAll(Ostrel::CString& text, const char* placeholder, int32_t value)
{
    std::string result(text.c_str());
    const std::string key(placeholder);
    const std::string number = std::to_string(value);
    bool changed = false;
    // The search goes on behind the inserted number, so replaced text is not scanned again and the
    // loop ends.
    for (size_t at = result.find(key); at != std::string::npos; at = result.find(key, at + number.size())) {
        result.replace(at, key.size(), number);
        changed = true;
    }
    if (changed) {
        text = Ostrel::CString(result.c_str());
    }
}

// The magnitude of an amount as the texts show it; INT_MIN's has no int and shows as INT_MAX.
int32_t Magnitude(int32_t value) noexcept
{
    return value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(value);
}

} // namespace

// --- Reading

CLotteryTicket::CLotteryTicket(CKXLevel* level) : m_level(level)
{
    // Full rows of slots from the start let the reading code index an entry without checking its
    // size.
    for (CEntry& entry : m_entries) {
        entry = EmptyEntry();
    }
}

// The delegated constructor has finished before this body runs, so a script error thrown below
// still runs the destructor, which tears down the commands read so far.
CLotteryTicket::CLotteryTicket(KXXMLScript::CBaseCmd* creator, const Ostrel::CXMLNode& element)
    : CLotteryTicket(creator != nullptr ? creator->GetLevel() : nullptr)
{
    // Set before anything is read: expressions take their script from the creator, and commands
    // take their host block from it.
    m_creator = creator;
    ReadEntry(m_entries[ENTRY_DEFAULT], element);
    ReadPicture(element, "sprite", m_picture);
    ReadPicture(element, "icon", m_icon);

    // Unit selectors are collected in a pass of their own. With several of them the last one
    // stays.
    for (const Ostrel::CXMLChild& held : element.GetChildren()) {
        const Ostrel::CXMLNode& child = *held;
        int32_t id = -1;
        if (!KXXMLScript::FindCommandId(child.GetName().c_str(), id) || id != kUnitSelectCommandId) {
            continue;
        }
        std::unique_ptr<KXXMLScript::CBaseCmd> made = KXXMLScript::CreateScriptCommand(child, GetHostBlock());
        // The cast also gives null when no command was made. Ownership moves to the member only
        // after the check, so on the error path the smart pointer still frees the command.
        auto* selector = dynamic_cast<KXXMLScript::SelectUnitCmd*>(made.get());
        if (selector == nullptr) {
            KXXMLScript::ThrowScriptError(element.GetLine(), "ticket: Select Unit Error");
        }
        made.release();
        m_unitSelector.reset(selector);
    }
    for (const Ostrel::CXMLChild& held : element.GetChildren()) {
        const Ostrel::CXMLNode& child = *held;
        const char* name = child.GetName().c_str();
        int32_t id = -1;
        if (KXXMLScript::FindCommandId(name, id) && id == kUnitSelectCommandId) {
            continue;
        }
        // The default entry is filled from two places: its texts and amounts come from the ticket
        // element itself, and its commands from this child, whose attributes are not read.
        if (strcasecmp(name, "default") == 0) {
            ReadCommands(child, m_entries[ENTRY_DEFAULT]);
        } else if (strcasecmp(name, "yes") == 0 || strcasecmp(name, "no") == 0) {
            CEntry& entry = m_entries[strcasecmp(name, "yes") == 0 ? ENTRY_YES : ENTRY_NO];
            ReadEntry(entry, child);
            ReadCommands(child, entry);
            // Either child alone is enough to make the ticket one with a choice.
            m_hasChoice = 1;
        } else {
            KXXMLScript::ThrowScriptError(element.GetLine(), "ticket: ERROR: Child is not recognized!");
        }
    }
}

CLotteryTicket::~CLotteryTicket()
{
    // The destructor must not throw: a command's teardown that fails leaves only a log line.
    try {
        Clear();
    } catch (const Ostrel::CException& error) {
        Ostrel::LogMessage("WARNING: a lottery ticket's teardown failed: %s", error.GetMessage().c_str());
    }
}

KXXMLScript::CCommandBlock* CLotteryTicket::GetHostBlock() const
{
    return m_creator != nullptr ? m_creator->GetParent() : nullptr;
}

void CLotteryTicket::ReadEntry(CEntry& entry, const Ostrel::CXMLNode& element)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();

    SLotterySlot& text = entry[SLOT_TEXT];
    text.source = attributes.GetValue("txt");
    const Ostrel::CLocaleManager* engineLocales = locales.GetLocaleManager();
    // The text may be a key of the locale or the text itself. A key the locale knows gives the
    // translation; anything else is parsed as BBCode.
    if (!text.source.IsEmpty() && engineLocales != nullptr && engineLocales->HasString(text.source.c_str())) {
        text.text = engineLocales->FindString(text.source.c_str());
    } else {
        text.text = Ostrel::Graphics::ParseBBCode(text.source);
    }
    // While the ticket is being constructed it has no villager yet, so the name placeholders stay
    // in the text until the ticket is shown.
    FillUnitName(text.text);
    text.set = true;

    KXXMLScript::CXMLScript* script = m_creator != nullptr ? m_creator->GetScript() : nullptr;
    // These two may be formulas, not just numbers. The result here is dropped, because AmountOf
    // evaluates them again whenever an amount is needed.
    for (const int32_t slot : {SLOT_MONEY, SLOT_TECHPOINTS}) {
        KXXMLScript::CScriptExpression& value = entry[static_cast<size_t>(slot)].value;
        if (value.Read(element, slot == SLOT_MONEY ? "money" : "techpoints", script)) {
            value.Evaluate();
        }
    }

    SLotterySlot& title = entry[SLOT_TITLE];
    title.source = attributes.GetValue("title");
    if (!title.source.IsEmpty()) {
        title.text = locales.GetString(title.source.c_str());
        FillUnitName(title.text);
        title.set = true;
    }

    for (const auto& row : kNumberAttributes) {
        float number = 0.0f;
        // Text that is not one plain number leaves the slot's value as it was, with no error.
        if (ParseWholeNumber(attributes.GetValue(row.attribute), number)) {
            entry[static_cast<size_t>(row.slot)].value.SetConstant(number);
        }
    }
}

void CLotteryTicket::ReadCommands(const Ostrel::CXMLNode& element, CEntry& entry)
{
    // Built apart and handed to the entry at the end, so an error halfway leaves the entry's
    // commands unchanged. The children get the new sequence as their parent block.
    auto sequence = std::make_unique<KXXMLScript::CCommandSequence>(nullptr, GetHostBlock());
    for (const Ostrel::CXMLChild& held : element.GetChildren()) {
        const Ostrel::CXMLNode& child = *held;
        int32_t id = -1;
        if (!KXXMLScript::FindCommandId(child.GetName().c_str(), id)) {
            KXXMLScript::ThrowScriptError(child.GetLine(), "Ticket Commands Error!");
        }
        std::unique_ptr<KXXMLScript::CBaseCmd> command = KXXMLScript::CreateScriptCommand(child, sequence.get());
        if (command == nullptr) {
            KXXMLScript::ThrowScriptError(child.GetLine(), "Ticket Commands Error!");
        }
        sequence->AddChild(std::move(command));
    }
    entry[SLOT_COMMANDS].commands = std::move(sequence);
}

void CLotteryTicket::ReadPicture(const Ostrel::CXMLNode& element, const char* attribute, SLotteryPicture& picture)
{
    const Ostrel::CString text = element.GetAttributes().GetValue(attribute);
    KXData::CKXData* data = m_level != nullptr ? m_level->GetData() : nullptr;
    if (text.IsEmpty() || data == nullptr) {
        return;
    }
    // The reader checks the text and makes a sprite of the caller's own; the ticket draws the
    // file's shared sprite instead, which lives as long as the file, at the frame read.
    Ostrel::Graphics::CSprite* own = KXXMLScript::ReadSpriteFrameAttribute(element, attribute, *data);
    const int32_t frame = own->GetFrameIndex();
    delete own;
    const std::string value(text.c_str());
    // Splits "file:name:frame" at its colons: "ui.spr:coin:3" gives file "ui.spr" and name "coin".
    // Without a second colon the name runs to the end of the text.
    const size_t first = value.find(':');
    const size_t second = value.find(':', first + 1);
    picture.file = Ostrel::CString(value.substr(0, first).c_str());
    picture.name = Ostrel::CString(
        value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1).c_str());
    picture.frame = frame;
    picture.sprite = data->GetSprFile(picture.file.c_str())->GetSprite(picture.name.c_str(), true);
}

void CLotteryTicket::FillUnitName(Ostrel::CString& text) const
{
    const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
    if (unit == nullptr || text.IsEmpty()) {
        return;
    }
    const SUnitTextPerson person{unit->GetName(), unit->IsMale()};
    // Both placeholder numbers get the same person, since a ticket has a single villager.
    CKXLocaleManager::ReplaceNamePlaceholder(0, text, person);
    CKXLocaleManager::ReplaceNamePlaceholder(1, text, person);
}

// --- Unit and controls

Ostrel::ref_ptr<CKXUnit> CLotteryTicket::GetUnit() const
{
    // The reference is weak, so the villager may be gone between two calls. Callers must test the
    // result each time and not keep a raw pointer.
    CKXUnit* unit = m_unit.get();
    return IsLiving(unit) ? Ostrel::ref_ptr<CKXUnit>(unit) : nullptr;
}

void CLotteryTicket::SetUnit(CKXUnit* unit)
{
    m_unit = Ostrel::weak_ref_ptr<CKXUnit>(unit);
}

void CLotteryTicket::SetShownControl(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& control)
{
    m_shownControl = control;
    // An owned control is destroyed in Clear. The desktop's dialog, which Show puts here, is
    // marked as not owned and is merely hidden.
    m_ownsShownControl = control != nullptr;
}

KXXMLScript::IScriptDesktop* CLotteryTicket::GetDesktop() const
{
    // The creator's desktop comes first; the level's script is the fallback, also once Clear has
    // dropped the creator.
    if (m_creator != nullptr) {
        if (KXXMLScript::IScriptDesktop* desktop = KXXMLScript::GetScriptDesktop(*m_creator)) {
            return desktop;
        }
    }
    return m_level != nullptr && m_level->GetScript() != nullptr ? m_level->GetScript()->GetDesktop() : nullptr;
}

// --- Lifecycle

void CLotteryTicket::SetState(int32_t state) noexcept
{
    if (m_state != state) {
        m_state = state;
    }
}

void CLotteryTicket::Activate()
{
    // A finished ticket starts over from a clean state. On one that is waiting, shown or answered
    // the call changes nothing, so a repeated activation does not lose the progress.
    if (m_state == STATE_DONE) {
        Reset();
    }
    if (m_state == STATE_IDLE || m_state == STATE_DONE) {
        SetState(STATE_WAITING);
    }
}

// Forgets the villager and the answer and rewinds the commands, but keeps the entries, so the
// ticket can run again without its XML. The next showing chooses a villager anew if there is a
// selector.
void CLotteryTicket::Reset()
{
    m_unit.reset();
    SetState(STATE_IDLE);
    m_answer = ANSWER_NONE;
    for (CEntry& entry : m_entries) {
        if (entry.size() > SLOT_COMMANDS && entry[SLOT_COMMANDS].commands != nullptr) {
            entry[SLOT_COMMANDS].commands->Reset();
        }
    }
}

void CLotteryTicket::Clear()
{
    for (CEntry& entry : m_entries) {
        for (SLotterySlot& slot : entry) {
            if (slot.commands != nullptr) {
                // Finished before it is freed, so that a command still running can end properly.
                slot.commands->Finish();
                slot.commands.reset();
            }
        }
        entry.clear();
    }
    // The member is emptied before the control is torn down, so nothing reached from the teardown
    // finds the control through this ticket.
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> shown = std::move(m_shownControl);
    m_shownControl = nullptr;
    if (Ostrel::Controls::CBaseControl::IsAlive(shown.get())) {
        if (m_ownsShownControl) {
            // Hidden first, so that the desktop takes the box's menu state off its stack.
            shown->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
            if (auto* dialog = dynamic_cast<CMenuDialog*>(shown.get())) {
                dialog->Destroy();
            } else {
                shown->Destroy();
            }
        } else if (auto* dialog = dynamic_cast<CMenuScaledDialog*>(shown.get());
                   dialog != nullptr && dialog->GetContext().get() == this) {
            // The desktop's own dialog: it stays for the next ticket, hidden and without this one.
            dialog->SetContext(nullptr);
            dialog->Hide();
        }
    }
    m_ownsShownControl = false;
    m_creator = nullptr;
    // The selector is a command as well and gets the same finish before it is freed. After this a
    // second Clear, such as the destructor's, finds nothing left to do.
    if (m_unitSelector != nullptr) {
        m_unitSelector->Finish();
        m_unitSelector.reset();
    }
    m_unit.reset();
}

// --- Showing

bool CLotteryTicket::CanAfford(int32_t entry) const
{
    // Negative amounts are costs and positive ones gains, which do not block. An amount of -50
    // needs at least 50 in the level: 50 passes, 49 does not. The 64-bit type keeps the negation
    // from overflowing for the smallest int. A cleared entry or a missing level counts as
    // affordable.
    const CEntry& slots = m_entries[static_cast<size_t>(entry)];
    if (slots.size() < kSlotCount || m_level == nullptr) {
        return true;
    }
    if (slots[SLOT_MONEY].IsPresent()) {
        const int64_t money = AmountOf(slots[SLOT_MONEY]);
        if (money < 0 && m_level->GetMoney() < -money) {
            return false;
        }
    }
    if (slots[SLOT_TECHPOINTS].IsPresent()) {
        const int64_t points = AmountOf(slots[SLOT_TECHPOINTS]);
        if (points < 0 && static_cast<double>(-points) > static_cast<double>(m_level->GetTechpoints())) {
            return false;
        }
    }
    return true;
}

bool CLotteryTicket::CanShow() const
{
    if (m_needsRunningLevel && (m_level == nullptr || !m_level->IsStarted())) {
        return false;
    }
    const KXXMLScript::IScriptDesktop* desktop = GetDesktop();
    if (desktop != nullptr &&
        (desktop->HasAnyMenuState(MODAL_MENU_STATES) || desktop->HasAnyMenuState(BUSY_MENU_STATES))) {
        return false;
    }
    // The costs of both answers count before the player has chosen: a ticket whose yes is too dear
    // keeps waiting, even if its no is free.
    return CanAfford(ENTRY_DEFAULT) && CanAfford(ENTRY_YES) && CanAfford(ENTRY_NO);
}

bool CLotteryTicket::Show()
{
    // The selector runs only without a living villager, so one restored from a save or set from
    // outside is kept.
    if (m_unitSelector != nullptr && GetUnit() == nullptr) {
        m_unit.reset();
        m_unitSelector->Start();
        // Held by a strong reference until the selector has cleaned up, since the ticket's own
        // reference is weak.
        const Ostrel::ref_ptr<CKXUnit> chosen = m_unitSelector->GetChosen();
        SetUnit(chosen.get());
        m_unitSelector->Cleanup();
    }
    // After the choice of the villager, because the texts take their names from it.
    for (int32_t entry = ENTRY_DEFAULT; entry < ENTRY_COUNT; ++entry) {
        PrepareTexts(entry);
    }
    if (const Ostrel::ref_ptr<CKXUnit> unit = GetUnit(); unit != nullptr && m_level != nullptr) {
        m_level->SelectUnit(Ostrel::ref_ptr<KXObjects::IGameObject>(unit.get()));
        m_level->SetCameraTarget(CGameObjectTarget(unit.get(), 0, 0), 1);
    }
    KXXMLScript::IScriptDesktop* desktop = GetDesktop();
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog =
        desktop != nullptr ? desktop->GetLotteryDlg() : nullptr;
    // The dialog gets its ticket before the menu state that brings it up is pushed.
    if (auto* scaled = dynamic_cast<CMenuScaledDialog*>(dialog.get())) {
        scaled->SetContext(Ostrel::ref_ptr<Ostrel::CReferenced>(this));
    }
    m_shownControl = dialog;
    m_ownsShownControl = false;
    if (desktop != nullptr) {
        desktop->PushAndApplyMenuState(SHOW_LOTTERY_DLG);
    }
    SetState(STATE_SHOWN);
    return true;
}

int32_t CLotteryTicket::AmountOf(const SLotterySlot& slot)
{
    // Evaluated afresh on each call, so the amount shown and the amount applied can differ if the
    // script's values change in between.
    return KXXMLScript::ScriptFloatToInt(slot.value.Evaluate());
}

void CLotteryTicket::PrepareTexts(int32_t entry)
{
    CEntry& slots = m_entries[static_cast<size_t>(entry)];
    if (slots.size() < kSlotCount) {
        return;
    }
    SLotterySlot& text = slots[SLOT_TEXT];
    SLotterySlot& title = slots[SLOT_TITLE];
    // The first call keeps the texts with their placeholders as patterns, and later calls start
    // from those. A "Pay %money%" shown as "Pay 50" can so become "Pay 80" on the next showing;
    // without the pattern the placeholder would be gone.
    if (text.pattern.IsEmpty() && title.pattern.IsEmpty()) {
        text.pattern = text.text;
        title.pattern = title.text;
    } else {
        text.text = text.pattern;
        title.text = title.pattern;
    }
    if (slots[SLOT_MONEY].IsPresent()) {
        // The sign is dropped: an amount of -50 appears as 50, and the wording has to say whether
        // it is paid or received.
        ReplaceAll(text.text, "%money%", Magnitude(AmountOf(slots[SLOT_MONEY])));
    }
    if (slots[SLOT_TECHPOINTS].IsPresent()) {
        ReplaceAll(text.text, "%techpoints%", Magnitude(AmountOf(slots[SLOT_TECHPOINTS])));
    }
    if (GetUnit() != nullptr) {
        FillUnitName(text.text);
        FillUnitName(title.text);
    } else {
        m_unit.reset();
    }
}

// --- Answering

void CLotteryTicket::Apply(int32_t entry)
{
    const CEntry& slots = m_entries[static_cast<size_t>(entry)];
    if (slots.size() < kSlotCount) {
        return;
    }
    // Commands lie outside this loop; Update runs them over time, while the amounts take effect at
    // once.
    for (int32_t slot = SLOT_TEXT; slot < SLOT_COMMANDS; ++slot) {
        const SLotterySlot& current = slots[static_cast<size_t>(slot)];
        if (!current.IsPresent()) {
            continue;
        }
        if (slot == SLOT_MONEY || slot == SLOT_TECHPOINTS) {
            if (m_level == nullptr) {
                continue;
            }
            const int32_t amount = AmountOf(current);
            if (slot == SLOT_MONEY) {
                m_level->AddMoney(amount, true);
            } else {
                m_level->AddTechPoints(static_cast<float>(amount), true);
            }
            continue;
        }
        if (slot == SLOT_TEXT || slot == SLOT_TITLE || slot == 7) {
            continue;
        }
        // Asked again for each slot, so the remaining changes are passed over if the villager is
        // gone by then. Money and tech points above need no villager.
        const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
        if (unit == nullptr) {
            continue;
        }
        const float value = current.value.Evaluate();
        switch (slot) {
        case SLOT_HEALTH:
            unit->ChangeNeed(EUnitNeed::HEALTH, value);
            // A loss that leaves the shown health at 0.05 is lifted to 0.1. Hunger and fun get no
            // such floor here.
            if (unit->GetShownNeed(EUnitNeed::HEALTH) < kHealthFloor) {
                unit->SetNeed(EUnitNeed::HEALTH, kHealthFloor);
            }
            break;
        case SLOT_HUNGRY:
            unit->ChangeNeed(EUnitNeed::HUNGRY, value);
            break;
        case SLOT_FUN:
            unit->ChangeNeed(EUnitNeed::FUN, value);
            break;
        case SLOT_BUILDING:
            unit->AddSkill(value, ESkill::SKILL_BUILDER);
            break;
        case SLOT_SCIENCE:
            unit->AddSkill(value, ESkill::SKILL_SCIENCE);
            break;
        default:
            // The farming amount is read and kept; no skill of the villager takes it.
            break;
        }
    }
}

void CLotteryTicket::Choose(int32_t answer)
{
    m_answer = answer;
    // One entry's amounts are applied: a yes or no takes its own and leaves out the default
    // entry's, although the default commands still run for either answer. A further call would
    // apply amounts again, so an answer must lead to a single call.
    Apply(answer == ANSWER_YES ? ENTRY_YES : answer == ANSWER_NO ? ENTRY_NO : ENTRY_DEFAULT);
    SetState(STATE_ANSWERED);
}

void CLotteryTicket::Tick()
{
    if (m_state == STATE_WAITING) {
        if (CanShow()) {
            Show();
        }
        return;
    }
    if (m_state == STATE_SHOWN) {
        // A ticket stays shown until it is answered: a dialog that was hidden or destroyed is
        // brought up again, without asking CanShow. This also restores the dialog after loading,
        // since the control is not saved.
        if (!Ostrel::Controls::CBaseControl::IsAlive(m_shownControl.get()) ||
            !m_shownControl->HasStyle(Ostrel::Controls::StyleVisible)) {
            Show();
        }
    }
}

void CLotteryTicket::Update(float dt)
{
    if (m_state == STATE_WAITING || m_state == STATE_SHOWN) {
        Tick();
        return;
    }
    if (m_state != STATE_ANSWERED) {
        return;
    }
    const auto commandsOf = [this](int32_t entry) -> KXXMLScript::CCommandSequence* {
        const CEntry& slots = m_entries[static_cast<size_t>(entry)];
        return slots.size() > SLOT_COMMANDS ? slots[SLOT_COMMANDS].commands.get() : nullptr;
    };
    // The default commands go first and hold back those of the answer while they run. They are
    // asked again on later updates and must go on returning false once finished.
    if (KXXMLScript::CCommandSequence* defaults = commandsOf(ENTRY_DEFAULT); defaults != nullptr && defaults->Update(dt)) {
        return;
    }
    bool running = false;
    if (m_answer == ANSWER_YES || m_answer == ANSWER_NO) {
        KXXMLScript::CCommandSequence* answered = commandsOf(m_answer == ANSWER_YES ? ENTRY_YES : ENTRY_NO);
        running = answered != nullptr && answered->Update(dt);
    }
    // The ticket is not done while its dialog can still be seen, even if its commands have ended.
    // The answer's sequence has already had its step by then.
    if (Ostrel::Controls::CBaseControl::IsAlive(m_shownControl.get()) && m_shownControl->IsVisibleInTree()) {
        return;
    }
    if (!running) {
        SetState(STATE_DONE);
    }
}

// --- Content id and record

uint32_t CLotteryTicket::HashBytes(std::span<const uint8_t> bytes) noexcept
{
    // Puts the word together byte by byte, lowest first, so the hash does not depend on the
    // machine's byte order or alignment.
    const auto word = [&bytes](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    uint32_t hash = 0;
    // Whole blocks of 16 bytes are mixed as four words, the rest byte by byte: 35 bytes make two
    // blocks and three single bytes. Empty input gives 0.
    const size_t blocks = bytes.size() / 16;
    for (size_t block = 0; block < blocks; ++block) {
        const size_t at = block * 16;
        hash = std::rotr(hash + word(at), 21) ^ word(at + 12) ^ std::rotr(word(at + 8), 7) ^ std::rotr(word(at + 4), 14);
    }
    for (size_t at = blocks * 16; at < bytes.size(); ++at) {
        // Only the low byte takes part in the exclusive or; the rotation then moves it on, so the
        // order of the bytes matters.
        hash = (hash & 0xFFFFFF00u) | ((hash ^ bytes[at]) & 0xFFu);
        hash = std::rotr(hash, 7);
    }
    return hash;
}

void CLotteryTicket::WriteContent(Ostrel::CArchive& archive)
{
    // The order and width of these writes decide the id, so a change here gives existing tickets
    // new ids. The source texts go in, not the translated ones, which keeps the chosen language
    // out of the hash.
    for (CEntry& entry : m_entries) {
        Ostrel::CFileChunkEx chunk(archive, kEntryChunkId, 0);
        int32_t count = static_cast<int32_t>(entry.size());
        archive.SerializeInt(count);
        for (SLotterySlot& slot : entry) {
            const uint8_t set = slot.set ? 1 : 0;
            archive.Write(&set, 1);
            float constant = slot.value.GetConstant();
            archive.Write(&constant, 4);
            archive.WriteText(slot.value.GetText().c_str());
            archive.WriteString(slot.source);
            if (slot.commands != nullptr) {
                slot.commands->WriteDescription(archive);
            }
        }
    }
    archive.SerializeInt(m_hasChoice);
    if (m_picture.sprite != nullptr) {
        archive.WriteString(m_picture.file);
        archive.WriteString(m_picture.name);
        int32_t frame = m_picture.frame;
        archive.SerializeInt(frame);
    }
}

uint32_t CLotteryTicket::HashContent()
{
    Ostrel::CMemoryFile file;
    {
        // The inner scope ends the archive before the file's buffer is hashed, so nothing it does
        // on closing comes too late.
        Ostrel::CArchive archive(file, true);
        WriteContent(archive);
    }
    return HashBytes(std::span<const uint8_t>(file.GetBuffer(), static_cast<size_t>(file.GetSize())));
}

uint32_t CLotteryTicket::ComputeId()
{
    // Zero stands for not yet computed. A content that really hashes to 0 is hashed again on each
    // call, with the same result as long as it does not change.
    if (m_id == 0) {
        m_id = HashContent();
    }
    return m_id;
}

void CLotteryTicket::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // The record holds the progress, not the content: the ticket must already be built from its
    // XML when it is read. The villager reference depends on having a level, so writer and reader
    // must agree on that too.
    if (archive.IsWriting()) {
        int32_t id = static_cast<int32_t>(ComputeId());
        archive.SerializeInt(id);
        archive.SerializeInt(m_state);
        archive.SerializeInt(m_answer);
        if (m_level != nullptr) {
            m_level->SerializeObjectPtr(archive, Ostrel::ref_ptr<KXObjects::IGameObject>(GetUnit().get()));
        }
    } else {
        // The saved id is read to move past it and is not compared.
        archive.ReadUInt32();
        int32_t state = 0;
        int32_t answer = 0;
        archive.SerializeInt(state);
        archive.SerializeInt(answer);
        // Read into locals and checked first, so a bad record throws before the ticket's state or
        // answer changes.
        if (state < STATE_IDLE || state > STATE_DONE || answer < ANSWER_NONE || answer > ANSWER_NO) {
            Ostrel::ThrowException("Lottery ticket record: state %d, answer %d", state, answer);
        }
        Ostrel::ref_ptr<KXObjects::IGameObject> unit;
        if (m_level != nullptr) {
            unit = m_level->SerializeObjectPtr(archive, nullptr);
        }
        m_state = state;
        m_answer = answer;
        if (auto* living = dynamic_cast<CKXUnit*>(unit.get()); IsLiving(living)) {
            SetUnit(living);
        }
    }
    // The sequences follow without a count or a mark, so reading needs the same entries to have
    // commands as when the record was written.
    for (CEntry& entry : m_entries) {
        if (entry.size() > SLOT_COMMANDS && entry[SLOT_COMMANDS].commands != nullptr) {
            entry[SLOT_COMMANDS].commands->Serialize(archive);
        }
    }
}
