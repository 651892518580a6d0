#include "game/world/level/QuadTree.h"

CQuadTreeNode::CQuadTreeNode(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t depth)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_depth(depth)
{
}

CQuadTreeNode::~CQuadTreeNode()
{
    Clear();
}

bool CQuadTreeNode::Subdivide()
{
    if (m_children != nullptr) {
        for (const std::unique_ptr<CQuadTreeNode>& child : *m_children) {
            if (!child->Subdivide()) {
                return false;
            }
        }
        return true;
    }
    const int32_t halfWidth = (m_right - m_left) / 2;
    const int32_t halfHeight = (m_bottom - m_top) / 2;
    const int32_t midX = m_left + halfWidth;
    const int32_t midY = m_top + halfHeight;
    const int32_t depth = m_depth + 1;
    // Odd sizes leave the children one pixel short of the right and bottom edges.
    m_children = std::make_unique<CChildren>();
    (*m_children)[0] = std::make_unique<CQuadTreeNode>(m_left, m_top, midX, midY, depth);
    (*m_children)[1] = std::make_unique<CQuadTreeNode>(midX, m_top, midX + halfWidth, midY, depth);
    (*m_children)[2] = std::make_unique<CQuadTreeNode>(midX, midY, midX + halfWidth, midY + halfHeight, depth);
    (*m_children)[3] = std::make_unique<CQuadTreeNode>(m_left, midY, midX, midY + halfHeight, depth);
    return true;
}

bool CQuadTreeNode::Contains(const SRect& rect) const noexcept
{
    return rect.left >= m_left && rect.top >= m_top && rect.right < m_right && rect.bottom < m_bottom;
}

bool CQuadTreeNode::ContainsPoint(int32_t x, int32_t y) const noexcept
{
    return m_left <= x && m_top <= y && x < m_right && y < m_bottom;
}

CQuadTreeNode& CQuadTreeNode::NodeFor(const SRect& rect)
{
    CQuadTreeNode* node = this;
    while (node->m_children != nullptr) {
        CQuadTreeNode* next = nullptr;
        for (const std::unique_ptr<CQuadTreeNode>& child : *node->m_children) {
            if (child->Contains(rect)) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            break;
        }
        node = next;
    }
    return *node;
}

void CQuadTreeNode::Insert(KXObjects::IGameObject* item, const SRect& rect)
{
    NodeFor(rect).m_items.insert(item);
}

void CQuadTreeNode::Remove(KXObjects::IGameObject* item, const SRect& rect)
{
    if (NodeFor(rect).m_items.erase(item) == 0) {
        EraseEverywhere(item);
    }
}

bool CQuadTreeNode::EraseEverywhere(KXObjects::IGameObject* item)
{
    if (m_items.erase(item) != 0) {
        return true;
    }
    if (m_children != nullptr) {
        for (const std::unique_ptr<CQuadTreeNode>& child : *m_children) {
            if (child->EraseEverywhere(item)) {
                return true;
            }
        }
    }
    return false;
}

void CQuadTreeNode::CollectInRect(const SRect& rect, std::vector<KXObjects::IGameObject*>& items) const
{
    if (m_children != nullptr) {
        const bool inside = m_left >= rect.left && m_top >= rect.top && m_right < rect.right && m_bottom < rect.bottom;
        for (const std::unique_ptr<CQuadTreeNode>& child : *m_children) {
            if (inside || (child->m_left < rect.right && rect.left < child->m_right && child->m_top < rect.bottom &&
                           rect.top < child->m_bottom)) {
                child->CollectInRect(rect, items);
            }
        }
    }
    items.insert(items.end(), m_items.begin(), m_items.end());
}

void CQuadTreeNode::CollectAtPoint(int32_t x, int32_t y, std::vector<KXObjects::IGameObject*>& items) const
{
    if (m_children != nullptr) {
        for (const std::unique_ptr<CQuadTreeNode>& child : *m_children) {
            if (child->ContainsPoint(x, y)) {
                child->CollectAtPoint(x, y, items);
                break;
            }
        }
    }
    items.insert(items.end(), m_items.begin(), m_items.end());
}

void CQuadTreeNode::Clear()
{
    if (m_children != nullptr) {
        for (std::unique_ptr<CQuadTreeNode>& child : *m_children) {
            child.reset();
        }
        m_children.reset();
    }
    m_items.clear();
}

const CQuadTreeNode* CQuadTreeNode::GetChild(int index) const noexcept
{
    if (m_children == nullptr || index < 0 || index > 3) {
        return nullptr;
    }
    return (*m_children)[static_cast<size_t>(index)].get();
}
