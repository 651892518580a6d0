// The two block kinds as tick tables: a parallel block runs every child side by side, a sequence
// one after another with same-update chaining; starting gates, once-only keys, the task link,
// telegrams, reset and teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/script/ScriptCommand.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/game/world/script/ScriptTestSupport.h"

namespace {

using KXXMLScript::CCommandBlock;
using KXXMLScript::CCommandSequence;
using ScriptTest::CTickCmd;

struct SChild {
    const char* name;
    int updates;
    uint32_t onceId;
};

// The journal outlives the scripts: the teardown writes into it too.
std::vector<std::string> g_journal;

// Builds a block of the kind under a script, runs `ticks` updates and gives one line per update:
// the calls seen, then whether the block still runs.
template <typename TBlock>
std::vector<std::string> RunTicks(const std::vector<SChild>& children, int ticks, CXMLScript& script,
                             std::vector<CTickCmd*>* made = nullptr)
{
    std::vector<std::string>& journal = g_journal;
    auto block = std::make_unique<TBlock>(nullptr, &script);
    TBlock* raw = block.get();
    script.AddChild(std::move(block));
    for (const SChild& child : children) {
        auto command = std::make_unique<CTickCmd>(raw, child.name, child.updates, journal);
        if (made != nullptr) {
            made->push_back(command.get());
        }
        raw->AddChild(std::move(command));
    }
    std::vector<std::string> ticksSeen;
    for (int tick = 0; tick < ticks; ++tick) {
        journal.clear();
        const bool running = raw->Update(0.1f);
        std::string line;
        for (const std::string& entry : journal) {
            line += (line.empty() ? "" : " ") + entry;
        }
        ticksSeen.push_back(line + (running ? " => run" : " => done"));
    }
    return ticksSeen;
}

TEST(CommandBlockTest, ParallelAndSequentialBlocksAsTickTables)
{
    const std::vector<SChild> children = {{"a", 0, 0}, {"b", 1, 0}, {"c", 0, 0}};
    CXMLScript parallelScript;
    EXPECT_EQ(RunTicks<CCommandBlock>(children, 3, parallelScript),
              (std::vector<std::string>{
                  "a:start a:update a:finish b:start b:update c:start c:update c:finish => run",
                  "b:update b:finish => done",
                  " => done",
              }));
    // The sequence chains every child that ends at once into the same update.
    CXMLScript sequenceScript;
    EXPECT_EQ(RunTicks<CCommandSequence>(children, 3, sequenceScript),
              (std::vector<std::string>{
                  "a:start a:update a:finish b:start b:update => run",
                  "b:update b:finish c:start c:update c:finish => done",
                  " => done",
              }));
    CXMLScript emptyScript;
    EXPECT_EQ(RunTicks<CCommandBlock>({}, 1, emptyScript), std::vector<std::string>{" => done"});
    CXMLScript emptySequence;
    EXPECT_EQ(RunTicks<CCommandSequence>({}, 1, emptySequence), std::vector<std::string>{" => done"});
}

TEST(CommandBlockTest, AGateHoldsASequenceAndOnlyOnceKeysSkipInASequenceButNotInABlockUpdate)
{
    CXMLScript script;
    std::vector<CTickCmd*> made;
    std::vector<std::string> journal;
    auto sequence = std::make_unique<CCommandSequence>(nullptr, &script);
    CCommandSequence& seq = *sequence;
    script.AddChild(std::move(sequence));
    auto gated = std::make_unique<CTickCmd>(&seq, "g", 0, journal);
    CTickCmd& gate = *gated;
    gate.gate = false;
    seq.AddChild(std::move(gated));
    EXPECT_TRUE(seq.Update(0.1f));
    EXPECT_TRUE(seq.Update(0.1f));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(seq.GetIndex(), 0);
    gate.gate = true;
    EXPECT_FALSE(seq.Update(0.1f));
    EXPECT_EQ(journal, (std::vector<std::string>{"g:start", "g:update", "g:finish"}));

    // Key 5 used: the sequence passes over that child; a parallel block's Start leaves it, while
    // its Update starts it all the same.
    const auto keyedElement = ScriptTest::Element({"only_once_id", "5"});
    script.SetOnceFlag(5, true);
    const struct {
        bool parallel;
        std::vector<std::string> afterStart;
        std::vector<std::string> afterUpdate;
    } cases[] = {
        {false, {}, {"n:start", "n:update", "n:finish"}},
        {true, {"n:start"}, {"n:start", "k:start", "k:update", "k:finish", "n:update", "n:finish"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        std::unique_ptr<CCommandBlock> owned = c.parallel ? std::make_unique<CCommandBlock>(nullptr, &script)
                                                          : std::make_unique<CCommandSequence>(nullptr, &script);
        CCommandBlock& block = *owned;
        script.AddChild(std::move(owned));
        block.AddChild(std::make_unique<CTickCmd>(&block, "k", 0, journal, keyedElement.get()));
        block.AddChild(std::make_unique<CTickCmd>(&block, "n", 0, journal));
        EXPECT_FALSE(block.GetChild(0)->IsAllowed());
        block.Start();
        EXPECT_EQ(journal, c.afterStart) << c.parallel;
        EXPECT_FALSE(block.Update(0.1f));
        EXPECT_EQ(journal, c.afterUpdate) << c.parallel;
        EXPECT_EQ(block.GetChild(0)->IsStarted(), c.parallel);
    }
}

TEST(CommandBlockTest, TheSequenceSkipsACommandWhoseKeyIsUsed)
{
    CXMLScript script;
    ScriptTest::LoadText(script, ScriptTest::Script("<var name='a' set='1' only_once_id='9'/><var name='b' set='2'/>"));
    // Root Start (the parallel block's) marks the keys it starts; a used key is passed over.
    script.SetOnceFlag(9, true);
    script.Start();
    EXPECT_FALSE(script.GetChild(0)->IsStarted());
    EXPECT_TRUE(script.GetChild(1)->IsStarted());
    EXPECT_EQ(script.FindVariable("a")->GetFloat(), 0.0f);
    EXPECT_EQ(script.FindVariable("b")->GetFloat(), 2.0f);
    script.SetOnceFlag(9, false);
    script.Start();
    EXPECT_TRUE(script.IsOnceFlagUsed(9));
    EXPECT_EQ(script.FindVariable("a")->GetFloat(), 1.0f);
}

// A task manager that records what it is given and answers an older task for the second.
class CRecordingTaskManager : public KXObjects::CKXTaskManager {
public:
    Ostrel::ref_ptr<KXTasks::CTaskBase> AddTask(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task) override
    {
        added.push_back(task);
        return older != nullptr ? older : task;
    }
    std::vector<Ostrel::ref_ptr<KXTasks::CTaskBase>> added;
    Ostrel::ref_ptr<KXTasks::CTaskBase> older;
};

TEST(CommandBlockTest, TheTaskLinkKeepsALiveTaskUntilItIsRemoved)
{
    CXMLScript script;
    std::vector<std::string> journal;
    auto block = std::make_unique<CCommandBlock>(nullptr, &script);
    CCommandBlock& parent = *block;
    script.AddChild(std::move(block));
    auto owned = std::make_unique<KXXMLScript::CBaseCmd>(nullptr, &parent);
    KXXMLScript::CBaseCmd& command = *owned;
    parent.AddChild(std::move(owned));

    // Complete already (a plain task's goal is always met): nothing kept, the task handed back.
    const Ostrel::ref_ptr<KXTasks::CTaskBase> done(new KXTasks::CTaskBase(nullptr));
    EXPECT_EQ(command.SetTask(done), done);
    EXPECT_EQ(command.GetTask(), nullptr);

    // Without a level there is no manager: the command keeps the task and waits for its removal.
    const Ostrel::ref_ptr<KXTasks::CTaskBase> task(new TaskTest::CNamedTask);
    task->SetHandOver(1);
    EXPECT_EQ(command.SetTask(task), task);
    EXPECT_EQ(task->GetHandOver(), 0);
    EXPECT_FALSE(command.IsApplied());
    EXPECT_FALSE(parent.IsApplied());
    EXPECT_TRUE(command.Update(0.1f));
    task->SetState(KXTasks::CTaskBase::STATE_FINISHING);
    EXPECT_TRUE(command.Update(0.1f));
    task->SetState(KXTasks::CTaskBase::STATE_REMOVED);
    EXPECT_TRUE(parent.IsApplied());
    EXPECT_FALSE(command.Update(0.1f));
    command.SetWaitForApply(false);
    task->SetState(KXTasks::CTaskBase::STATE_ACTIVE);
    EXPECT_TRUE(command.IsApplied());
    command.DropTask();
    EXPECT_EQ(command.GetTask(), nullptr);
}

TEST(CommandBlockTest, ResetAndTeardownFollowTheMarks)
{
    CXMLScript script;
    std::vector<CTickCmd*> made;
    RunTicks<CCommandSequence>({{"a", 0, 0}, {"b", 5, 0}}, 1, script, &made);
    auto* seq = static_cast<CCommandSequence*>(script.GetChild(0));
    EXPECT_TRUE(made[0]->IsFinished());
    EXPECT_FALSE(made[0]->IsStarted());
    EXPECT_TRUE(made[1]->IsStarted());
    EXPECT_EQ(seq->GetIndex(), 1);
    seq->Reset();
    EXPECT_EQ(seq->GetIndex(), 0);
    EXPECT_FALSE(made[0]->IsFinished());
    // A running child is not reset; the teardown ends it.
    EXPECT_TRUE(made[1]->IsStarted());
    script.Finish();
    EXPECT_EQ(script.GetChildCount(), 0u);
}

} // namespace
