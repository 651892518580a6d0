#pragma once

#include <cstdint>
#include <string>

#include "game/world/script/ScriptTaskBase.h"

namespace KXXMLScript {

// "build_task": a task to build the level object ("object"), unless it stands built already.
class BuildTaskCmd : public BaseTaskCmd {
public:
    BuildTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;
    int32_t GetObjectId() const noexcept { return m_object; }

private:
    int32_t m_object = 0;
};

// "buy_task": a task to buy the shop item ("item"), which the shop then offers; none for an item
// bought already.
class BuyTaskCmd : public BaseTaskCmd {
public:
    BuyTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;
    int32_t GetItem() const noexcept { return m_item; }

private:
    int32_t m_item = 0;
};

// "market_task": sell "sell_count" foods or earn "earn_money" at the market; exactly one of the
// two is positive.
class MarketTaskCmd : public BaseTaskCmd {
public:
    MarketTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_sellCount = -1;
    int32_t m_earnMoney = -1;
};

// "sell_task": sell "count" of the food "item".
class SellCmd : public CBaseCmd {
public:
    SellCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_item = 0;
    int32_t m_count = 0;
};

// "object_task": the level object ("object") decides when the goal is met.
class ObjectTaskCmd : public CBaseCmd {
public:
    ObjectTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_object = 0;
};

// "task_on_trigger": wait for the level event ("trigger").
class TaskOnTriggerCmd : public CBaseCmd {
public:
    TaskOnTriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_trigger = 0;
};

// "research": puts the shop item's ("item") research place on the map and, with "create_task",
// gives a task that the place decides.
class ResearchTask : public CBaseCmd {
public:
    // Refuses the script when the item's research place is not on the level.
    ResearchTask(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    // The level object id of the item's research place; 0 without a shop record.
    int32_t GetPlaceId() const;
    // The object at that place; null without one.
    Ostrel::ref_ptr<KXObjects::IGameObject> FindResearchPlace() const;

    bool m_createTask = false;
    int32_t m_item = 0;
};

// "fire": sets the object's ("object") fire to "value" and, with "create_task", gives the task to
// put it out. Starts only while a script dialog could show.
class FireUpObjectCmd : public CBaseCmd {
public:
    // Refuses the script when the object has no fire to set.
    FireUpObjectCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool CanStart() override;
    void Start() override;

private:
    int32_t m_object = 0;
    float m_value = 1.0f;
    bool m_createTask = false;
};

// The locale text with the name put in place of its first "%s"; any other '%' stays as it is.
std::string FormatWithName(const std::string& text, const std::string& name);

} // namespace KXXMLScript
