/*
 * Keeps one ticket per content id in m_tickets, drives the unfinished ones frame by frame and
 * moves their progress in and out of a save. Loading never builds a ticket: a saved reference
 * carries an id and a script path, and these pick out a ticket already in the list, so the tickets
 * must have been added before the archive is read. Both the manager's own record and references
 * from elsewhere go through SerializeTicketRef. CObjectSerializer's register, shared by all of
 * them, decides which reference carries the ticket's full record. Reader and writer must therefore
 * keep the same order of fields and checks.
 */
#include "game/world/trash/LotteryTicketManager.h"

#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AmbientSounds.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// A chunk read whose size runs past the stream is a damaged file.
void RequireInStream(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // The size is tested on its own because a negative one could give an end that still lies
    // inside the stream and passes the second test.
    if (chunk.GetSize() < 0 || chunk.GetEnd() > archive.GetStream().GetSize()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
}

} // namespace

// The manager is a level object for its updates, saving and shutdown, not something to be seen or
// pointed at.
CLotteryTicketManager::CLotteryTicketManager()
{
    SetVisible(false);
    SetHoverAble(false);
}

CLotteryTicketManager::~CLotteryTicketManager() = default;

// Compares ids, not contents, and the first ticket kept under an id wins. The id is computed once,
// so a ticket's content must be complete before it comes here. A null ticket gives null and leaves
// the list unchanged.
Ostrel::ref_ptr<CLotteryTicket> CLotteryTicketManager::AddTicket(const Ostrel::ref_ptr<CLotteryTicket>& ticket)
{
    if (ticket == nullptr) {
        return nullptr;
    }
    const uint32_t id = ticket->ComputeId();
    for (const Ostrel::ref_ptr<CLotteryTicket>& kept : m_tickets) {
        if (kept->ComputeId() == id) {
            return kept;
        }
    }
    m_tickets.push_back(ticket);
    return ticket;
}

void CLotteryTicketManager::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    // A ticket's commands may start script commands of their own: walk a copy.
    const std::vector<Ostrel::ref_ptr<CLotteryTicket>> tickets = m_tickets;
    for (const Ostrel::ref_ptr<CLotteryTicket>& ticket : tickets) {
        // The state is read when the ticket's turn comes, so a ticket that an earlier one
        // activates in this walk is updated in the same frame, while one added during the walk
        // waits for the next. The copied references also keep each ticket alive until the walk
        // ends.
        const int32_t state = ticket->GetState();
        // Relies on the order of the state values: 1 to 3 are updated, idle (0) and done (4) are
        // passed over.
        if (state >= CLotteryTicket::STATE_WAITING && state <= CLotteryTicket::STATE_ANSWERED) {
            ticket->Update(dt);
        }
    }
}

void CLotteryTicketManager::OnShutdown()
{
    // Each ticket leaves the list before it is cleared, and the local reference keeps it alive
    // meanwhile. Looking at the front anew each time holds no iterator that a change to the list
    // during Clear could break.
    while (!m_tickets.empty()) {
        const Ostrel::ref_ptr<CLotteryTicket> ticket = m_tickets.front();
        m_tickets.erase(m_tickets.begin());
        ticket->Clear();
    }
    IGameObject::OnShutdown();
}

Ostrel::ref_ptr<CLotteryTicket> CLotteryTicketManager::FindTicketForLoad(uint32_t id, const std::vector<int32_t>& pathKey)
{
    Ostrel::ref_ptr<CLotteryTicket> nearest;
    int32_t nearestDistance = std::numeric_limits<int32_t>::max();
    for (const Ostrel::ref_ptr<CLotteryTicket>& ticket : m_tickets) {
        if (ticket->ComputeId() != id) {
            continue;
        }
        KXXMLScript::CBaseCmd* creator = ticket->GetCreator();
        // An equal path ends the search at once, even if a nearer-looking candidate was noted
        // before.
        if (creator != nullptr && creator->GetPathKey() == pathKey) {
            return ticket;
        }
        const int32_t distance = creator != nullptr ? KXXMLScript::PathDistance(pathKey, &creator->GetPathKey()) : -1;
        // The null test lets the first match in whatever its distance. The strict comparison keeps
        // the earlier ticket on a tie: distances 5, 2, 2 give the second ticket.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = ticket;
            nearestDistance = distance;
        }
    }
    return nearest;
}

Ostrel::ref_ptr<CLotteryTicket> CLotteryTicketManager::SerializeTicketRef(Ostrel::CArchive& archive,
                                                                          const Ostrel::ref_ptr<CLotteryTicket>& ticket)
{
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx chunk(archive, kReferenceChunkId, 0);
        bool present = ticket != nullptr && ticket->GetRefCount() > 0;
        ChunkIO::SerializeByte(archive, present);
        if (!present) {
            return ticket;
        }
        // The cast keeps the bits, so an id of 0xFFFFFFFF is written as -1 and ReadUInt32 gives
        // 0xFFFFFFFF again.
        int32_t id = static_cast<int32_t>(ticket->ComputeId());
        archive.SerializeInt(id);
        {
            Ostrel::CFileChunkEx path(archive, kPathKeyChunkId, 0);
            KXXMLScript::CBaseCmd* creator = ticket->GetCreator();
            // A ticket without a creator writes a count of 0, and the reader then gets an empty
            // key.
            std::vector<int32_t> key = creator != nullptr ? creator->GetPathKey() : std::vector<int32_t>{};
            int32_t count = static_cast<int32_t>(key.size());
            archive.SerializeInt(count);
            for (int32_t& value : key) {
                archive.SerializeInt(value);
            }
        }
        // GetId is valid here because ComputeId ran above. Registering comes before the ticket's
        // record, so a reference to the same ticket met while writing it stores only id and path
        // instead of recursing.
        if (!CObjectSerializer::IsRegistered(ticket->GetId())) {
            CObjectSerializer::Register(ticket.get(), ticket->GetId());
            ticket->Serialize(archive);
        }
        return ticket;
    }

    const ChunkIO::CScoped chunk(archive, kReferenceChunkId);
    RequireInStream(archive, chunk);
    bool present = false;
    ChunkIO::SerializeByte(archive, present);
    if (!present) {
        ChunkIO::SkipToEnd(archive, chunk);
        return nullptr;
    }
    const uint32_t id = archive.ReadUInt32();
    std::vector<int32_t> key;
    {
        const Ostrel::CFileChunk path = ChunkIO::ReadChunkIn(archive, kPathKeyChunkId, chunk.GetEnd());
        // The count comes from the file: it must fit the chunk before anything is reserved.
        const int32_t count = ChunkIO::ReadCount(archive, path, 4);
        key.resize(static_cast<size_t>(count));
        for (int32_t& value : key) {
            archive.SerializeInt(value);
        }
        ChunkIO::SkipToEnd(archive, path);
    }
    const Ostrel::ref_ptr<CLotteryTicket> found = FindTicketForLoad(id, key);
    // Mirrors the writer's test: a later reference to a registered id has no ticket record behind
    // its path, and trying to read one would run into foreign data.
    if (found != nullptr && !CObjectSerializer::IsRegistered(id)) {
        CObjectSerializer::Register(found.get(), id);
        try {
            found->Serialize(archive);
        } catch (const Ostrel::CException& error) {
            Ostrel::LogMessage("WARNING: a saved lottery ticket is passed over: %s", error.GetMessage().c_str());
        }
    }
    // Needed for more than padding: when no ticket matched, or its record failed halfway, unread
    // bytes remain, and the next read must start after this chunk.
    ChunkIO::SkipToEnd(archive, chunk);
    return found;
}

void CLotteryTicketManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx chunk(archive, kTicketsChunkId, 0);
        int32_t count = static_cast<int32_t>(m_tickets.size());
        archive.SerializeInt(count);
        // Every ticket gets an entry, but only one in states 1 to 3 adds a reference; an idle or
        // done ticket leaves just its flag.
        for (const Ostrel::ref_ptr<CLotteryTicket>& ticket : m_tickets) {
            Ostrel::CFileChunkEx entry(archive, kTicketChunkId, 0);
            const int32_t state = ticket->GetState();
            bool active = state >= CLotteryTicket::STATE_WAITING && state <= CLotteryTicket::STATE_ANSWERED;
            ChunkIO::SerializeByte(archive, active);
            if (active) {
                SerializeTicketRef(archive, ticket);
            }
        }
        return;
    }
    const ChunkIO::CScoped chunk(archive, kTicketsChunkId);
    RequireInStream(archive, chunk);
    // Each entry is a chunk header and its flag.
    const int32_t count = ChunkIO::ReadCount(archive, chunk, Ostrel::CFileChunk::HEADER_SIZE + 1);
    for (int32_t index = 0; index < count; ++index) {
        const Ostrel::CFileChunk entry = ChunkIO::ReadChunkIn(archive, kTicketChunkId, chunk.GetEnd());
        bool active = false;
        ChunkIO::SerializeByte(archive, active);
        if (active) {
            // The result can be dropped, since the progress is put straight onto the ticket found.
            // Entries match by id, so the list's order may differ from the one saved.
            SerializeTicketRef(archive, nullptr);
        }
        ChunkIO::SkipToEnd(archive, entry);
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(CKXLevel* level, Ostrel::CArchive& archive,
                                                   const Ostrel::ref_ptr<CLotteryTicket>& ticket)
{
    if (CLotteryTicketManager* manager = level != nullptr ? level->GetTicketManager() : nullptr) {
        return manager->SerializeTicketRef(archive, ticket);
    }
    // A temporary manager has an empty list. Writing doesn't consult the list, and reading still
    // consumes the whole chunk before returning null, so the archive stays in step.
    const Ostrel::ref_ptr<CLotteryTicketManager> alone(new CLotteryTicketManager);
    return alone->SerializeTicketRef(archive, ticket);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CLotteryTicketManager>()
{
    using T = KXObjects::CLotteryTicketManager;
    CTypeInfo** type = InitClass<T>("KXObjects::CLotteryTicketManager");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

KXObjects::CLotteryTicketManager* CKXLevel::GetTicketManager()
{
    // Gives null both when no object has that id and when the object is of another class, so
    // callers have to test the result.
    return dynamic_cast<KXObjects::CLotteryTicketManager*>(FindObjectByID(TICKET_MANAGER));
}

namespace KXObjects {

// The header doesn't declare the specialisation, so other code registers the class through this
// plain function. It must stay below the specialisation, which has to be declared before its first
// use.
void RegisterLotteryTicketManagerClass()
{
    Ostrel::Reflection::RegisterClass<CLotteryTicketManager>();
}

} // namespace KXObjects
