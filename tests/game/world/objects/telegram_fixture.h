#pragma once

// A level with objects that write every telegram they get into one shared journal, and may act on
// it through a handler of the test's own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace TelegramTest {

struct SDelivery {
    std::string receiver;
    int32_t id;
    float step;
    std::string sender;

    bool operator==(const SDelivery&) const = default;
};

class CJournalObject final : public KXObjects::IGameObject {
public:
    CJournalObject(CKXLevel* level, std::string name, std::vector<SDelivery>& journal)
        : KXObjects::IGameObject(level), m_name(std::move(name)), m_journal(&journal)
    {
    }

    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        const Ostrel::ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
        const auto* named = dynamic_cast<const CJournalObject*>(sender.get());
        m_journal->push_back({m_name, telegram->GetId(), telegram->GetStep(), named != nullptr ? named->m_name : ""});
        return handler ? handler(*telegram) : true;
    }

    const std::string& GetName() const noexcept { return m_name; }

    std::function<bool(KXObjects::CTelegram&)> handler;

private:
    std::string m_name;
    std::vector<SDelivery>* m_journal;
};

// A level with no engine behind it whose game time the test moves.
class CTelegramWorld {
public:
    CTelegramWorld() : level(nullptr, nullptr) {}

    // A new object filed in the level's registry.
    Ostrel::ref_ptr<CJournalObject> Add(const std::string& name)
    {
        Ostrel::ref_ptr<CJournalObject> object(new CJournalObject(&level, name, journal));
        object->SetId(nextId++);
        level.AddObject(object);
        return object;
    }

    // Moves the game time on by `step` and runs the dispatcher's pass, as the level's update does.
    void Step(float step)
    {
        level.Update(step, step);
        Dispatcher().Update(level.GetGameTime(), step);
    }

    KXObjects::CTelegramDispatcher& Dispatcher() { return level.GetTelegramDispatcher(); }

    void Send(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id, float delay)
    {
        KXObjects::DispatchTelegram(Dispatcher(), sender, receiver, id, nullptr, delay);
    }

    std::vector<SDelivery> journal;
    CKXLevel level;
    int32_t nextId = 7002;
};

} // namespace TelegramTest
