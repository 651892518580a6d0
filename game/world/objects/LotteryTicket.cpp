/*
 * Keeps lottery tickets findable by number and lets equal definitions share one ticket. Each
 * ticket enters a file-wide list when built and leaves it when destroyed, and SerializeTicketRef
 * looks a saved number up in that list. The manager reads a definition into a fresh ticket first,
 * then compares its content key with those it keeps and returns the older ticket on a match.
 */
#include "game/world/objects/LotteryTicket.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"

namespace KXObjects {

namespace {

// The live tickets by number; a ticket takes itself out when it goes.
std::vector<CLotteryTicket*>& LiveTickets()
{
    // Being local, the list is built at the first call, so a ticket made during static
    // initialisation finds it ready. Its plain pointers hold no reference and keep no ticket
    // alive.
    static std::vector<CLotteryTicket*> tickets;
    return tickets;
}

int32_t NextSerial()
{
    static int32_t serial = 0;
    // The first ticket gets 1, which leaves 0 for the number written when there is no ticket.
    return ++serial;
}

} // namespace

CLotteryTicket::CLotteryTicket(CKXLevel* level) : m_level(level), m_serial(NextSerial())
{
    LiveTickets().push_back(this);
}

CLotteryTicket::~CLotteryTicket()
{
    std::vector<CLotteryTicket*>& tickets = LiveTickets();
    // Without this, FindBySerial would read a destroyed ticket through the pointer left in the
    // list.
    tickets.erase(std::remove(tickets.begin(), tickets.end(), this), tickets.end());
}

bool CLotteryTicket::IsReady() const
{
    CKXLevel* level = m_level != nullptr ? m_level : CKXLevel::GetCurrentLevel();
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    // With no level, script or desktop there is nothing that could block the ticket, so it counts
    // as ready.
    if (desktop == nullptr) {
        return true;
    }
    if (m_waitForDesktop && !desktop->CanShowScriptDialog()) {
        return false;
    }
    return !desktop->HasAnyMenuState(MODAL_MENU_STATES) && !desktop->HasAnyMenuState(BUSY_MENU_STATES);
}

void CLotteryTicket::Activate()
{
    // Reset also drops the owner, so an owner for the new round has to be set after Activate. A
    // running or answered ticket passes both tests unchanged.
    if (m_state == STATE_DONE) {
        Reset();
    }
    if (m_state == STATE_IDLE || m_state == STATE_DONE) {
        m_state = STATE_RUNNING;
    }
}

void CLotteryTicket::Reset()
{
    m_owner.reset();
    m_state = STATE_IDLE;
}

Ostrel::ref_ptr<CLotteryTicket> CLotteryTicket::FindBySerial(int32_t serial)
{
    for (CLotteryTicket* ticket : LiveTickets()) {
        // A ticket that no reference holds, such as one still being built, is passed over rather
        // than wrapped in a new reference.
        if (ticket->m_serial == serial && ticket->GetRefCount() > 0) {
            return Ostrel::ref_ptr<CLotteryTicket>(ticket);
        }
    }
    return nullptr;
}

namespace {

// An element as text: its name, its attributes in order, then its children, so that two alike
// definitions give the same text.
void DescribeElement(const Ostrel::CXMLNode& element, std::string& out)
{
    out += '<';
    out += element.GetName().c_str();
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    for (size_t i = 0; i < attributes.GetCount(); ++i) {
        out += ' ';
        out += attributes[i].name.c_str();
        out += "=\"";
        out += attributes[i].value.c_str();
        out += '"';
    }
    out += '>';
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        DescribeElement(*child, out);
    }
    // The end mark keeps the nesting in the text: without it, a child and a following sibling
    // would read alike.
    out += "</>";
}

// FNV-1a over the bytes, continued from `hash`.
uint32_t HashBytes(uint32_t hash, const std::string& bytes) noexcept
{
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would otherwise widen to a negative number and
        // flip the upper bits of the hash too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

void CLotteryTicket::ReadDefinition(const Ostrel::CXMLNode& element)
{
    static constexpr const char* kLists[] = {"default", "yes", "no"};
    // The lists must be empty before reading, because a non-empty one is taken below as a repeated
    // child.
    for (std::string& list : m_lists) {
        list.clear();
    }
    for (const Ostrel::CXMLChild& held : element.GetChildren()) {
        const Ostrel::CXMLNode& child = *held;
        size_t list = 0;
        while (list < 3 && !(child.GetName() == kLists[list])) {
            ++list;
        }
        // An index of 3 means no name matched. DescribeElement writes at least the brackets, so
        // even a childless "yes" marks its list as taken and a second one is refused.
        if (list == 3 || !m_lists[list].empty()) {
            KXXMLScript::ThrowScriptError(child.GetLine(), "ticket: ERROR: Child is not recognized!");
        }
        DescribeElement(child, m_lists[list]);
    }
    m_hasAnswers = !m_lists[1].empty() || !m_lists[2].empty();
    m_picture = element.GetAttributes().GetValue("picture").c_str();
    uint32_t key = 2166136261u;
    for (const std::string& list : m_lists) {
        key = HashBytes(key, list);
        // The zero byte ends each list, so the same text split differently between two lists is
        // hashed as different bytes.
        key = HashBytes(key, std::string(1, '\0'));
    }
    key = HashBytes(key, std::string(1, m_hasAnswers ? '\1' : '\0'));
    m_contentKey = HashBytes(key, m_picture);
}

void CLotteryTicket::Update(float /*dt*/) {}

void CLotteryTicket::Teardown()
{
    m_owner.reset();
}

Ostrel::ref_ptr<CLotteryTicket> CLotteryTicketManager::CreateTicket(const Ostrel::CXMLNode& element, CKXLevel* level)
{
    const Ostrel::ref_ptr<CLotteryTicket> ticket(new CLotteryTicket(level));
    ticket->ReadDefinition(element);
    // Without a level the caller's reference is the only one, so the ticket lives just as long as
    // the caller holds it.
    if (level == nullptr) {
        return ticket;
    }
    std::erase_if(m_tickets, [](const Ostrel::ref_ptr<CLotteryTicket>& kept) { return kept->GetRefCount() <= 0; });
    for (const Ostrel::ref_ptr<CLotteryTicket>& kept : m_tickets) {
        // Equality rests on the 32-bit key alone. On a match the fresh ticket is dropped, its
        // serial already used up, and the caller gets the kept one with whatever state and owner
        // it has now.
        if (kept->GetContentKey() == ticket->GetContentKey()) {
            return kept;
        }
    }
    m_tickets.push_back(ticket);
    return ticket;
}

Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CLotteryTicket> ticket)
{
    Ostrel::CFileChunkEx chunk(archive, kTicketReferenceChunkId, 0);
    bool valid = ticket != nullptr;
    KXCommands::ChunkIO::SerializeByte(archive, valid);
    // A missing ticket still writes a number, so the record has the same layout either way and
    // reading can take both fields unconditionally.
    int32_t serial = archive.IsWriting() && valid ? ticket->GetSerial() : 0;
    archive.SerializeInt(serial);
    if (archive.IsWriting()) {
        return ticket;
    }
    // The ticket must exist before a reference to it is read: a number that no live ticket carries
    // gives null.
    return valid ? CLotteryTicket::FindBySerial(serial) : nullptr;
}

} // namespace KXObjects
