// The cave block and the tree branch on a small map: the block's five states on the script's two
// events, its explosion scene and the rubble's clearing, the branch's appearing, cuts and fall,
// and both records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/level/DefineIds.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/SoundID.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/trash/CaveAndBranch.h"
#include "tests/game/world/decor/FindFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CKXCaveBlock;
using KXObjects::CKXTreeBranch;
using Ostrel::ref_ptr;

// Builds the map with the cave block and the branch, and looks both up by id on each call, so the
// helpers follow the level when a test builds a new one.
class CaveBranchTest : public FindTest::CFindTest {
protected:
    // The argument names a layer to leave out of the map. The block's number of steps has to be
    // set before the objects are made.
    void MakeObjects(const std::string& without = "")
    {
        CDef::Get(KXDef::CAVE_STONE_BLOCK_CLEAN_NUM_ITERS).intValue = 3;
        MakeFindLevel(without);
        m_level->CreateMapObjects(m_map->FindLayer("Objects"));
    }

    // A cast to a reference throws when the object under this id is of another class, so a wrong
    // map fails here and not later.
    CKXCaveBlock& Block() const { return dynamic_cast<CKXCaveBlock&>(*m_level->FindObjectByID(CAVE_TRASH)); }
    CKXTreeBranch& Branch() const { return dynamic_cast<CKXTreeBranch&>(*m_level->FindObjectByID(TREE_BRANCH)); }
    bool Shown(int32_t id) const { return m_level->FindObjectByID(id)->IsVisible(); }

    // Updates the branch in 0.1-s steps until its state is one of the two, at most 20 s.
    void RunBranchTo(int32_t a, int32_t b = -1)
    {
        // 200 steps of 0.1 s make the 20 s. The default -1 for b matches no state, as they run
        // from 0 to 4. Running out of steps is not reported here; the caller's next check has to
        // notice it.
        for (int step = 0; step < 200 && Branch().GetState() != a && Branch().GetState() != b; ++step) {
            Branch().Update(0.1f, 0.0f);
        }
    }

    void Click()
    {
        Branch().SetHovered(true);
        Branch().OnClickRelease();
    }
};

// Walks the block through its states in order. Each change needs an update of its own, so the
// updates between the checks cannot be merged.
TEST_F(CaveBranchTest, TheBlockWaitsForTheOpeningThenExplodesAndItsRubbleIsClearedWithACameraMove)
{
    MakeObjects();
    CKXCaveBlock& block = Block();
    EXPECT_EQ(block.GetSteps(), 3);
    // The explosion before the opening changes nothing yet.
    m_level->SetEventFlag(ELevelEvent::DO_CAVE_EXPLOSION, 1);
    // The explosion's flag is already set, but a closed block waits for the opening first and the
    // cave stays visible.
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_CLOSED);
    EXPECT_TRUE(Shown(CAVE));
    m_level->SetEventFlag(ELevelEvent::DO_CAVE_OPEN, 1);
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_OPENED);
    // The explosion's flag from the start still stands, so the very next update after the opening
    // goes on to the explosion without a new event.
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_EXPLODING);
    EXPECT_FALSE(Shown(CAVE));
    block.Update(1.0f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_EXPLODING);
    EXPECT_EQ(block.GetExplosionTime(), 1.0f);
    // 1.0 + 1.5 = 2.5 s is past the end of the scene: the block turns to rubble and its scene time
    // goes back to 0.
    block.Update(1.5f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_RUBBLE);
    EXPECT_EQ(block.GetExplosionTime(), 0.0f);
    block.Update(0.1f, 0.0f);
    EXPECT_TRUE(block.IsActive());
    EXPECT_FALSE(Shown(CAVE));

    // Nothing remaining stands for a finished clearing, which spares the test the cleaning steps.
    // The state is checked after two updates.
    block.SetRemains(0.0f);
    block.Update(0.1f, 0.0f);
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_CLEARED);
    EXPECT_EQ(m_level->GetCameraMode(), CKXLevel::CAMERA_GO_TO_LOCKED);
    EXPECT_EQ(m_level->GetObjectSoundCount(), 1u);
    // The cleared block is hidden by a further update, after the camera move and the sound.
    block.Update(0.1f, 0.0f);
    EXPECT_FALSE(block.IsVisible());
}

// A map without the layer must not leave the block stuck in the exploding state, since the rubble
// could then never be cleared.
TEST_F(CaveBranchTest, WithoutTheExplosionLayerTheRubbleLiesThereAtOnceWithOneWarning)
{
    MakeObjects("CaveExplosion");
    OstrelTest::CLogCapture log;
    CKXCaveBlock& block = Block();
    block.SetState(CKXCaveBlock::STATE_EXPLODING);
    // Drawn before any update, so drawing has to cope with the missing layer on its own.
    block.Draw();
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_RUBBLE);
    // A second explosion of the same block looks for the layer again, yet the count below stays at
    // one warning.
    block.SetState(CKXCaveBlock::STATE_EXPLODING);
    block.Update(0.1f, 0.0f);
    EXPECT_EQ(log.Count("'CaveExplosion'"), 1) << log.Text();
}

// The record holds the state but not how far the explosion had run.
TEST_F(CaveBranchTest, TheBlockRecordKeepsTheStateAndReplaysTheExplosion)
{
    MakeObjects();
    CKXCaveBlock& block = Block();
    block.SetState(CKXCaveBlock::STATE_EXPLODING);
    block.Update(0.5f, 0.0f);
    const std::vector<uint8_t> bytes = MapKinds::Save(block);
    // Moves the block away from the saved state, so the state found after loading can only come
    // from the record.
    block.SetState(CKXCaveBlock::STATE_CLOSED);
    ASSERT_EQ(MapKinds::Load(block, bytes), "(none)");
    EXPECT_EQ(block.GetState(), CKXCaveBlock::STATE_EXPLODING);
    // Saved at 0.5 s and loaded at 0: the scene plays again from its beginning.
    EXPECT_EQ(block.GetExplosionTime(), 0.0f);
    std::vector<uint8_t> bad = bytes;
    // The state is the last 4 bytes of the record, low byte first, so this byte alone turns it
    // into 7.
    bad[bad.size() - 4] = 7;
    EXPECT_EQ(MapKinds::Load(block, bad), "CKXCaveBlock: state 7 outside 0..4");
    // Tries every length short of the full one; each must throw, the empty record included.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_NE(MapKinds::Load(block, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size))),
                  "(none)");
    }
}

// Plays the branch from waiting to gone for three settings of the cut count. Counts of 0 and -2
// behave like 1: the branch still needs one click.
TEST_F(CaveBranchTest, TheBranchFallsAfterItsCutsAndOpensTheWaterfallCave)
{
    const struct {
        int32_t cuts;
        int clicks;
    } rows[] = {{3, 3}, {0, 1}, {-2, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cuts);
        // Set before the objects are made, and each row builds a new level, so no cuts carry over.
        CDef::Get(KXDef::TREE_BRANCH_CUTS_NUM).intValue = row.cuts;
        MakeObjects();
        // Both are hidden first, so that finding them visible later proves the branch showed them.
        m_level->FindObjectByID(WATERFALL_CAVE)->SetVisible(false);
        m_level->FindObjectByID(FIGURINE_5)->SetVisible(false);
        CKXTreeBranch& branch = Branch();
        const ref_ptr<KXTasks::CTaskObjectWatcher> task(
            new KXTasks::CTaskObjectWatcher(m_level.get(), ref_ptr<KXObjects::IGameObject>(&branch)));
        // Inactive: it stays at the start and takes no click.
        branch.Update(0.5f, 0.0f);
        Click();
        EXPECT_EQ(branch.GetState(), CKXTreeBranch::STATE_WAITING);
        EXPECT_EQ(branch.GetSceneTime(), 0.0f);
        branch.SetActive(true);
        branch.Update(0.1f, 0.0f);
        ASSERT_EQ(branch.GetState(), CKXTreeBranch::STATE_LYING);
        branch.Update(0.2f, 0.0f);
        // A click while it appears cuts at once.
        Click();
        EXPECT_EQ(branch.GetState(), CKXTreeBranch::STATE_CUTTING);
        EXPECT_FALSE(branch.HasCurve());
        // The click is also reported to the script through this flag.
        EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_TREE_BRANCH_CLICKED), 1);
        int clicks = 1;
        while (true) {
            // The cut's curve starts at the next update and runs from the lying branch.
            branch.Update(0.1f, 0.0f);
            branch.Update(0.1f, 0.0f);
            // The click came about 0.2 s into the appearing, yet the time is now at least 1.0: a
            // cut skips the rest of the appearing.
            EXPECT_GE(branch.GetSceneTime(), 1.0f);
            // A click during the cut is ignored.
            Click();
            // A cut ends in one of two ways: lying again while cuts are left, or falling after the
            // last one.
            RunBranchTo(CKXTreeBranch::STATE_LYING, CKXTreeBranch::STATE_FALLING);
            if (branch.GetState() != CKXTreeBranch::STATE_LYING) {
                break;
            }
            branch.Update(0.1f, 0.0f);
            // The lying branch rests at exactly 1.0, the point where the next cut begins.
            EXPECT_EQ(branch.GetSceneTime(), 1.0f);
            Click();
            ++clicks;
            // Ends the endless loop if the branch never falls.
            ASSERT_LT(clicks, 10);
        }
        EXPECT_EQ(clicks, row.clicks);
        EXPECT_TRUE(Shown(WATERFALL_CAVE));
        EXPECT_TRUE(Shown(FIGURINE_5));
        // The cave is open as soon as the fall begins, but the watching task is done only when the
        // branch is gone.
        branch.CheckTaskDone(task, 0.1f);
        EXPECT_FALSE(task->IsDone());
        RunBranchTo(CKXTreeBranch::STATE_GONE);
        branch.Update(0.1f, 0.0f);
        // The scene stops at 6.0 and a further update does not carry it on.
        EXPECT_EQ(branch.GetSceneTime(), 6.0f);
        EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::WATERFALL_CAVE_OPENED), 1);
        branch.CheckTaskDone(task, 0.1f);
        EXPECT_TRUE(task->IsDone());
    }
}

// Saves in the middle of a cut, the one moment when there is a curve that the record leaves out.
TEST_F(CaveBranchTest, TheBranchRecordKeepsItsTimeCutsAndStateButNoCurve)
{
    CDef::Get(KXDef::TREE_BRANCH_CUTS_NUM).intValue = 2;
    MakeObjects();
    CKXTreeBranch& branch = Branch();
    branch.SetActive(true);
    branch.Update(0.1f, 0.0f);
    branch.Update(0.5f, 0.0f);
    Click();
    branch.Update(0.1f, 0.0f);
    branch.Update(0.5f, 0.0f);
    // Without a curve before saving, its absence after loading would prove nothing.
    ASSERT_TRUE(branch.HasCurve());
    const float time = branch.GetSceneTime();
    const std::vector<uint8_t> bytes = MapKinds::Save(branch);
    ASSERT_EQ(MapKinds::Load(branch, bytes), "(none)");
    EXPECT_EQ(branch.GetState(), CKXTreeBranch::STATE_CUTTING);
    // Still 2 of 2: the cut under way has not been taken off yet.
    EXPECT_EQ(branch.GetCutsLeft(), 2);
    EXPECT_EQ(branch.GetSceneTime(), time);
    EXPECT_FALSE(branch.HasCurve());
    // A fresh cut starts from the lying branch.
    branch.Update(0.1f, 0.0f);
    EXPECT_TRUE(branch.HasCurve());
    std::vector<uint8_t> bad = bytes;
    // The state again fills the last 4 bytes; 5 is the first value past the allowed 0..4.
    bad[bad.size() - 4] = 5;
    EXPECT_EQ(MapKinds::Load(branch, bad), "CKXTreeBranch: state 5 outside 0..4");
}

} // namespace
