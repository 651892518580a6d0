#pragma once

// The level-script flow tests' fixture: a level with its managers (the task manager among them)
// and a script bound to it, read from text; buildings put on the level by id; a desktop that only
// answers which menu states it holds.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace FlowTest {

// Menu states only: the script asks nothing else of the desktop in these tests.
class CStateDesktop final : public KXXMLScript::IScriptDesktop {
public:
    bool PushMenuState(int32_t state) override
    {
        states.push_back(state);
        return true;
    }
    void ApplyMenuStates(int32_t) override {}
    int32_t RemoveMenuState(int32_t state, bool) override
    {
        const auto removed = std::erase(states, state);
        return static_cast<int32_t>(removed);
    }
    void PopMenuStatesUntil(int32_t) override {}
    bool HideDialogById(int32_t) override { return false; }
    bool HasMenuState(int32_t state) const override
    {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    bool HasAnyMenuState(std::span<const int32_t> any) const override
    {
        return std::any_of(any.begin(), any.end(), [&](int32_t state) { return HasMenuState(state); });
    }
    int32_t GetMenuStateCount() const override { return static_cast<int32_t>(states.size()); }
    bool CanShowScriptDialog() const override { return true; }
    void SetPersonTalk(const std::string&, int32_t) override {}
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t) const override { return nullptr; }

    std::vector<int32_t> states;
};

class CScriptLevel {
public:
    CScriptLevel() : m_level(nullptr, nullptr)
    {
        WorldTest::RegisterWorldTypes();
        m_level.Load(0);
        m_level.Load(1);
    }

    CKXLevel& Level() noexcept { return m_level; }

    // A fresh script bound to the level, read from the body of its "script" element.
    std::unique_ptr<CXMLScript> Load(const std::string& body)
    {
        auto script = std::make_unique<CXMLScript>();
        script->Bind(&m_level);
        ScriptTest::LoadText(*script, ScriptTest::Script(body));
        return script;
    }

    Ostrel::ref_ptr<KXObjects::CKXBuilding> AddBuilding(int32_t id)
    {
        const Ostrel::ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
        building->Init(&m_level, nullptr, id);
        m_level.AddObject(building);
        return building;
    }

private:
    // The buildings are placed without layout objects, which the log reports.
    OstrelTest::CLogCapture m_log;
    CKXLevel m_level;
};

inline bool HasMark(const CXMLScript& script, const std::string& name)
{
    return script.HasVariable(name);
}

inline float FloatOf(const CXMLScript& script, const std::string& name)
{
    const Ostrel::ref_ptr<KXObjects::CUserData> value = script.FindVariable(name);
    return value != nullptr ? value->GetFloat() : -1.0f;
}

// Updates the script `count` times by `dt`; the result of the last update.
inline bool Step(CXMLScript& script, int count, float dt = 1.0f)
{
    bool running = false;
    for (int i = 0; i < count; ++i) {
        running = script.Update(dt);
    }
    return running;
}

} // namespace FlowTest
