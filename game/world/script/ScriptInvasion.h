#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptTaskBase.h"

namespace KXObjects {
class CLostObjectsMgr;
}

namespace KXXMLScript {

// "invaders": the worm manager starts an invasion of "count" worms of kind "type" (0..2) at
// "speed"; the player's task watches the manager, and the worm counter is shown. It may start
// while no dialog is open, or while its own counter already is, so that a second invasion joins a
// running one.
class InvadersCmd : public CBaseCmd {
public:
    static constexpr int32_t kInvadersChunk = 0xFA17;

    // Throws the script error "Worms Type is Invalid!" for a type outside 0..2.
    InvadersCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;
    // The command record, then the empty chunk 0xFA17.
    void Serialize(Ostrel::CArchive& archive) override;

    int32_t GetCount() const noexcept { return m_count; }
    float GetSpeed() const noexcept { return m_speed; }
    int32_t GetWormType() const noexcept { return m_type; }

protected:
    // The menu state of this command's counter dialog.
    virtual int32_t CounterState() const;

    int32_t m_count = 10;
    float m_speed = 1.0f;
    int32_t m_type = 0;
};

// "mole": the mole manager adds "count" moles; otherwise as "invaders", with the mole counter.
class MoleInvadersCmd : public InvadersCmd {
public:
    MoleInvadersCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

protected:
    int32_t CounterState() const override;
};

// "clean_trash": the event trash manager drops trash on the objects of the layout layer "layer"
// and "count" more at random; unless "create_task" is false, the player's task watches the
// manager.
class CleanTrashCmd : public CBaseCmd {
public:
    CleanTrashCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

    // Empty when no layer of that name was found when the script was read.
    const std::string& GetLayerName() const noexcept { return m_layer; }

private:
    std::string m_layer;
    int32_t m_count = -1;
    bool m_createTask = true;
};

// "find_task": a search for "count" lost objects of the kind "item" on the layout layer "layer",
// run by a lost-objects manager of its own that stays in the level; its children run first and
// the task watching the manager is announced after them.
class FindLostObjectCmd : public BaseTaskCmd {
public:
    static constexpr int32_t kManagerChunk = 0xC229;

    FindLostObjectCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~FindLostObjectCmd() override;

    void Start() override;
    // Drops the command's hold on the manager; the level keeps it.
    void Cleanup() override;
    // The task command's record, then chunk 0xC229 with the manager reference.
    void Serialize(Ostrel::CArchive& archive) override;

    KXObjects::CLostObjectsMgr* GetManager() const noexcept;
    const std::string& GetLayerName() const noexcept { return m_layer; }

private:
    std::string m_layer;
    int32_t m_count = -1;
    int32_t m_item = -1;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_manager;
};

} // namespace KXXMLScript
