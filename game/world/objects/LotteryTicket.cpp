#include "game/world/objects/LotteryTicket.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"

namespace KXObjects {

namespace {

// The live tickets by number; a ticket takes itself out when it goes.
std::vector<CLotteryTicket*>& LiveTickets()
{
    static std::vector<CLotteryTicket*> tickets;
    return tickets;
}

int32_t NextSerial()
{
    static int32_t serial = 0;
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
    tickets.erase(std::remove(tickets.begin(), tickets.end(), this), tickets.end());
}

bool CLotteryTicket::IsReady() const
{
    CKXLevel* level = m_level != nullptr ? m_level : CKXLevel::GetCurrentLevel();
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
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
        if (ticket->m_serial == serial && ticket->GetRefCount() > 0) {
            return Ostrel::ref_ptr<CLotteryTicket>(ticket);
        }
    }
    return nullptr;
}

Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CLotteryTicket> ticket)
{
    Ostrel::CFileChunkEx chunk(archive, kTicketReferenceChunkId, 0);
    bool valid = ticket != nullptr;
    KXCommands::ChunkIO::SerializeByte(archive, valid);
    int32_t serial = archive.IsWriting() && valid ? ticket->GetSerial() : 0;
    archive.SerializeInt(serial);
    if (archive.IsWriting()) {
        return ticket;
    }
    return valid ? CLotteryTicket::FindBySerial(serial) : nullptr;
}

} // namespace KXObjects
