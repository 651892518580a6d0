#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/world/level/QuadTree.h"

namespace {

using Items = std::vector<KXObjects::IGameObject*>;
using SRect = CQuadTreeNode::SRect;

// Items are only compared by address, never touched.
std::array<char, 8> g_objects;
KXObjects::IGameObject* Item(int index)
{
    return reinterpret_cast<KXObjects::IGameObject*>(&g_objects[static_cast<size_t>(index)]);
}

// The node that a point falls in at the given depth; null when the point leaves the tree first.
const CQuadTreeNode* NodeAt(const CQuadTreeNode& root, int32_t x, int32_t y, int depth)
{
    const CQuadTreeNode* node = &root;
    while (node != nullptr && node->GetDepth() < depth) {
        const CQuadTreeNode* next = nullptr;
        for (int index = 0; index < 4 && next == nullptr; ++index) {
            const CQuadTreeNode* child = node->GetChild(index);
            if (child != nullptr && child->GetLeft() <= x && x < child->GetRight() && child->GetTop() <= y &&
                y < child->GetBottom()) {
                next = child;
            }
        }
        node = next;
    }
    return node;
}

// The tree as the level builds it: 256 leaves of 384 x 256.
class LevelQuadTreeTest : public ::testing::Test {
protected:
    LevelQuadTreeTest()
    {
        for (int level = 0; level < 4; ++level) {
            EXPECT_TRUE(root.Subdivide());
        }
    }

    Items AtPoint(int32_t x, int32_t y) const
    {
        Items items;
        root.CollectAtPoint(x, y, items);
        return items;
    }
    Items InRect(const SRect& rect) const
    {
        Items items;
        root.CollectInRect(rect, items);
        return items;
    }
    CQuadTreeNode root{-1536, -1024, 4608, 3072};
};

TEST_F(LevelQuadTreeTest, FourSubdivisionsGiveLeavesOf384By256InChildOrder)
{
    int leaves = 0;
    std::vector<const CQuadTreeNode*> pending{&root};
    while (!pending.empty()) {
        const CQuadTreeNode* node = pending.back();
        pending.pop_back();
        if (node->IsLeaf()) {
            ++leaves;
            EXPECT_EQ(node->GetDepth(), 4);
            EXPECT_EQ(node->GetRight() - node->GetLeft(), 384);
            EXPECT_EQ(node->GetBottom() - node->GetTop(), 256);
            continue;
        }
        for (int index = 0; index < 4; ++index) {
            pending.push_back(node->GetChild(index));
        }
    }
    EXPECT_EQ(leaves, 256);
    // Children run top-left, top-right, bottom-right, bottom-left.
    const int32_t expected[4][4] = {
        {-1536, -1024, 1536, 1024}, {1536, -1024, 4608, 1024}, {1536, 1024, 4608, 3072}, {-1536, 1024, 1536, 3072}};
    for (int index = 0; index < 4; ++index) {
        const CQuadTreeNode* child = root.GetChild(index);
        EXPECT_EQ(child->GetLeft(), expected[index][0]) << index;
        EXPECT_EQ(child->GetTop(), expected[index][1]) << index;
        EXPECT_EQ(child->GetRight(), expected[index][2]) << index;
        EXPECT_EQ(child->GetBottom(), expected[index][3]) << index;
    }
    EXPECT_EQ(root.GetChild(4), nullptr);
}

TEST(QuadTreeTest, OddSizesLeaveChildrenOnePixelShort)
{
    CQuadTreeNode node(0, 0, 5, 3);
    node.Subdivide();
    EXPECT_EQ(node.GetChild(2)->GetRight(), 4);
    EXPECT_EQ(node.GetChild(2)->GetBottom(), 2);
    EXPECT_EQ(node.GetChild(1)->GetLeft(), 2);
    EXPECT_EQ(node.GetChild(3)->GetTop(), 1);
}

TEST_F(LevelQuadTreeTest, ItemsSitAtTheDeepestNodeHoldingTheirWholeRectangle)
{
    struct SCase {
        const char* what;
        SRect rect;
        int32_t probeX;
        int32_t probeY;
        int depth;
    };
    const SCase cases[] = {
        {"inside one leaf", {-1500, -1000, -1400, -900}, -1500, -1000, 4},
        {"across the root's mid-lines", {1500, 1000, 1600, 1100}, 1500, 1000, 0},
        // Right edge equal to the first leaf's right edge (-1152): not inside it.
        {"right edge on the leaf's edge", {-1536, -1024, -1152, -900}, -1536, -1024, 3},
        {"right edge one short of it", {-1536, -1024, -1153, -900}, -1536, -1024, 4},
        {"bottom edge on the leaf's edge", {-1536, -1024, -1400, -768}, -1536, -1024, 3},
        {"outside the root", {5000, 5000, 5010, 5010}, 0, 0, 0},
    };
    for (const SCase& item : cases) {
        CQuadTreeNode tree(-1536, -1024, 4608, 3072);
        for (int level = 0; level < 4; ++level) {
            tree.Subdivide();
        }
        tree.Insert(Item(0), item.rect);
        const CQuadTreeNode* node = NodeAt(tree, item.probeX, item.probeY, item.depth);
        ASSERT_NE(node, nullptr) << item.what;
        EXPECT_EQ(node->GetItems().count(Item(0)), 1u) << item.what;
        tree.Remove(Item(0), item.rect);
        EXPECT_TRUE(node->GetItems().empty()) << item.what;
    }
}

TEST_F(LevelQuadTreeTest, QueriesReturnDeeperNodesFirstAndStraddlersEverywhere)
{
    root.Insert(Item(0), {1500, 1000, 1600, 1100}); // root
    root.Insert(Item(1), {-1500, -1000, -1400, -900}); // first leaf
    root.Insert(Item(2), {-1500, -1000, -1000, -900}); // across the first leaf's right edge: depth 3
    root.Insert(Item(3), {4000, 2900, 4100, 3000}); // a leaf of the bottom-right corner

    EXPECT_EQ(AtPoint(-1536, -1024), (Items{Item(1), Item(2), Item(0)}));
    EXPECT_EQ(AtPoint(4100, 2950), (Items{Item(3), Item(0)}));
    // Outside the root only the root's own items.
    EXPECT_EQ(AtPoint(-5000, 0), (Items{Item(0)}));
    EXPECT_EQ(AtPoint(4608, 0), (Items{Item(0)}));

    EXPECT_EQ(InRect({-1536, -1024, -1500, -1000}), (Items{Item(1), Item(2), Item(0)}));
    EXPECT_EQ(InRect({3000, 2000, 3001, 2001}), (Items{Item(0)}));
    // The whole map: every item once, the root's last.
    const Items all = InRect({-2000, -2000, 5000, 5000});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back(), Item(0));
    // Items are not filtered by the query: this box misses item 1's own rectangle.
    EXPECT_EQ(InRect({-1400, -1000, -1390, -990}), (Items{Item(1), Item(2), Item(0)}));
}

TEST_F(LevelQuadTreeTest, PointOnASplitLineGoesToTheChildStartingThere)
{
    root.Insert(Item(0), {1536, 1024, 1540, 1030});
    EXPECT_EQ(AtPoint(1536, 1024), (Items{Item(0)}));
    EXPECT_TRUE(AtPoint(1535, 1023).empty());
    EXPECT_EQ(NodeAt(root, 1536, 1024, 1), root.GetChild(2));
}

TEST_F(LevelQuadTreeTest, RemoveWithAnotherRectangleStillErasesTheItem)
{
    root.Insert(Item(0), {-1500, -1000, -1400, -900});
    root.Insert(Item(1), {-1500, -1000, -1400, -900});
    // Moved without telling the tree, then removed at its new place.
    root.Remove(Item(0), {2000, 2000, 2100, 2100});
    EXPECT_EQ(AtPoint(-1500, -1000), (Items{Item(1)}));
    // Removing something not stored changes nothing.
    root.Remove(Item(5), {0, 0, 1, 1});
    EXPECT_EQ(AtPoint(-1500, -1000), (Items{Item(1)}));
}

TEST_F(LevelQuadTreeTest, NegativeSizedRectanglesAreStoredAndRemovedConsistently)
{
    const SRect inverted{-1400, -900, -1500, -1000};
    root.Insert(Item(0), inverted);
    EXPECT_EQ(InRect({-2000, -2000, 5000, 5000}), (Items{Item(0)}));
    root.Remove(Item(0), inverted);
    EXPECT_TRUE(InRect({-2000, -2000, 5000, 5000}).empty());
}

TEST_F(LevelQuadTreeTest, ClearLeavesALeafThatCanBeBuiltAgain)
{
    root.Insert(Item(0), {-1500, -1000, -1400, -900});
    root.Clear();
    EXPECT_TRUE(root.IsLeaf());
    EXPECT_TRUE(AtPoint(-1500, -1000).empty());
    root.Subdivide();
    root.Insert(Item(1), {-1500, -1000, -1400, -900});
    EXPECT_EQ(root.GetChild(0)->GetItems().count(Item(1)), 1u);
    // The level's unload deletes a full tree with its items.
    auto* owned = new CQuadTreeNode(-1536, -1024, 4608, 3072);
    for (int level = 0; level < 4; ++level) {
        owned->Subdivide();
    }
    owned->Insert(Item(2), {0, 0, 10, 10});
    delete owned;
}

} // namespace
