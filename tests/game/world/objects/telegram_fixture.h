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
    Ostrel::Geometry::CPoint GetLocation() const override { return m_location; }
    void SetLocation(Ostrel::Geometry::CPoint location) noexcept { m_location = location; }

    std::function<bool(KXObjects::CTelegram&)> handler;

private:
    std::string m_name;
    std::vector<SDelivery>* m_journal;
    Ostrel::Geometry::CPoint m_location;
};

// A level with no engine behind it whose game time the test moves.
class CTelegramWorld {
public:
    CTelegramWorld() : level(nullptr, nullptr) {}
    // The level's unload tells every object; the tests' handlers look at what has gone by then.
    ~CTelegramWorld()
    {
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        level.CollectObjects(objects);
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            if (auto* journalled = dynamic_cast<CJournalObject*>(object.get())) {
                journalled->handler = nullptr;
            }
        }
    }
    CTelegramWorld(const CTelegramWorld&) = delete;
    CTelegramWorld& operator=(const CTelegramWorld&) = delete;

    // A new object with a new id, filed in the level's registry.
    Ostrel::ref_ptr<CJournalObject> Add(const std::string& name)
    {
        Ostrel::ref_ptr<CJournalObject> object(new CJournalObject(&level, name, journal));
        object->Init(&level, nullptr, 0);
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
};

} // namespace TelegramTest
