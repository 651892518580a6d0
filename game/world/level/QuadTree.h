#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace KXObjects {
class IGameObject;
}

// The level's region quad tree over map rectangles. Its shape is fixed once the level has
// subdivided it; objects are then inserted and removed by their bounding rectangles. Bounds,
// rectangles and points use exclusive right and bottom edges.
class CQuadTreeNode {
public:
    struct SRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    CQuadTreeNode(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t depth = 0);
    CQuadTreeNode(const CQuadTreeNode&) = delete;
    CQuadTreeNode& operator=(const CQuadTreeNode&) = delete;
    ~CQuadTreeNode();

    // Adds one level of four children under every leaf; always true.
    bool Subdivide();
    // Stores the item at the deepest node that holds the whole rectangle.
    void Insert(KXObjects::IGameObject* item, const SRect& rect);
    // Erases the item from the node that the rectangle leads to. An item inserted with another
    // rectangle is found and erased wherever it is, so that no pointer to a vanished object stays.
    void Remove(KXObjects::IGameObject* item, const SRect& rect);
    // Appends the items of every node that meets the rectangle, the deeper nodes first. The items
    // are not tested against the rectangle.
    void CollectInRect(const SRect& rect, std::vector<KXObjects::IGameObject*>& items) const;
    // Appends the items on the path down to the leaf under the point, the deeper nodes first.
    void CollectAtPoint(int32_t x, int32_t y, std::vector<KXObjects::IGameObject*>& items) const;
    // Deletes the children and empties the items; the node stays, as a leaf.
    void Clear();

    int32_t GetLeft() const noexcept { return m_left; }
    int32_t GetTop() const noexcept { return m_top; }
    int32_t GetRight() const noexcept { return m_right; }
    int32_t GetBottom() const noexcept { return m_bottom; }
    int32_t GetDepth() const noexcept { return m_depth; }
    bool IsLeaf() const noexcept { return m_children == nullptr; }
    // Null for a leaf or an index outside 0 to 3.
    const CQuadTreeNode* GetChild(int index) const noexcept;
    const std::set<KXObjects::IGameObject*>& GetItems() const noexcept { return m_items; }

private:
    using CChildren = std::array<std::unique_ptr<CQuadTreeNode>, 4>;

    bool Contains(const SRect& rect) const noexcept;
    bool ContainsPoint(int32_t x, int32_t y) const noexcept;
    // The node that Insert and Remove reach for the rectangle.
    CQuadTreeNode& NodeFor(const SRect& rect);
    bool EraseEverywhere(KXObjects::IGameObject* item);

    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
    int32_t m_depth;
    std::unique_ptr<CChildren> m_children;
    std::set<KXObjects::IGameObject*> m_items;
};
