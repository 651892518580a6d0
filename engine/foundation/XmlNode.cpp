/*
 * Holds the XML tree's nodes and converts their attribute texts to numbers, booleans and pairs.
 * The node that first needs storage creates an arena and shares it with its descendants, so nodes,
 * names, texts and parsed attributes of a tree live in the arena's blocks and go together with the
 * owning node. Strings made during parsing borrow that memory, so they depend on the arena staying
 * alive. The Get conversions to a single value throw on bad input, while the Try and pair variants
 * return false.
 */
#include "engine/foundation/XmlNode.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel {

namespace {

// A number read from the start of a text by the C library, and whether it used the whole text.
template <typename Number>
struct SPrefixNumber {
    Number value = 0;
    // False when the number read lies outside the range of Number; value is then 0.
    bool fits = false;
    // False when characters follow the number or when no number was found, as for "12px" or an
    // empty text.
    bool whole = false;
};

// strtol returns a long, which is 64-bit here: values beyond 32 bits must not be cut silently.
SPrefixNumber<int> ReadIntPrefix(const char* text)
{
    SPrefixNumber<int> result;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be mistaken for a new one.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // "3000000000" fits a 64-bit long but exceeds INT_MAX, so it is reported as not fitting.
    result.fits = errno != ERANGE && number >= INT_MIN && number <= INT_MAX;
    result.value = result.fits ? static_cast<int>(number) : 0;
    result.whole = end != text && *end == '\0';
    return result;
}

// A finite double beyond the float range has no float value; infinities stay infinities.
SPrefixNumber<float> ReadFloatPrefix(const char* text)
{
    SPrefixNumber<float> result;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    result.fits = !std::isfinite(number) || std::fabs(number) <= FLT_MAX;
    result.value = result.fits ? static_cast<float>(number) : 0.0f;
    result.whole = end != text && *end == '\0';
    return result;
}

} // namespace

int CXMLAttr::GetIntValue() const
{
    const SPrefixNumber<int> number = ReadIntPrefix(value.c_str());
    if (value.IsEmpty() || !number.whole || !number.fits) {
        ThrowException("CXMLAttr : GetIntValue() : FAILED : Can't parse '%s' as int value",
                       value.c_str());
    }
    return number.value;
}

float CXMLAttr::GetFloatValue() const
{
    const SPrefixNumber<float> number = ReadFloatPrefix(value.c_str());
    if (value.IsEmpty() || !number.whole || !number.fits) {
        ThrowException("CXMLAttr : GetFloatValue() : FAILED : Can't parse '%s' as float value",
                       value.c_str());
    }
    return number.value;
}

// The return value tells whether the word was recognised, and `result` carries its meaning, so
// "off" returns true with result false. Case is ignored, blanks are not.
bool CXMLAttr::ParseBool(bool& result) const
{
    static const char* const trueWords[] = {"true", "1", "on", "yes"};
    static const char* const falseWords[] = {"false", "0", "off", "no"};
    result = false;
    for (const char* word : trueWords) {
        if (strcasecmp(value.c_str(), word) == 0) {
            result = true;
            return true;
        }
    }
    for (const char* word : falseWords) {
        if (strcasecmp(value.c_str(), word) == 0) {
            return true;
        }
    }
    return false;
}

bool CXMLAttr::GetIntPair(int& first, int& second) const
{
    int position = 0;
    const bool firstRead = ParseInt(value, position, first);
    // The search starts where the first number ended. In "3, 4" the scan stops at 1, the comma is
    // found there, and the second scan starts at 2 and skips the blank. Without a comma `second`
    // is left untouched.
    const int comma = value.Find(',', position);
    if (comma < 0) {
        return false;
    }
    position = comma + 1;
    const bool secondRead = ParseInt(value, position, second);
    return firstRead && secondRead;
}

bool CXMLAttr::GetFloatPair(float& first, float& second) const
{
    std::vector<CString> pieces;
    SplitString(value, ',', pieces);
    // Pieces after the second are ignored, and with fewer than two neither output is written.
    if (pieces.size() < 2) {
        return false;
    }
    int position = 0;
    const bool firstRead = ParseFloat(pieces[0], position, first);
    position = 0;
    const bool secondRead = ParseFloat(pieces[1], position, second);
    return firstRead && secondRead;
}

// Returns the first attribute whose name matches exactly, including case, or -1. A null name
// matches nothing.
int CXMLAttrList::FindIndex(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (size_t index = 0; index < m_count; ++index) {
        if (std::strcmp(m_items[index].name.c_str(), name) == 0) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int CXMLAttrList::GetIndex(const char* name) const
{
    const int index = FindIndex(name);
    if (index < 0) {
        ThrowException("CXMLAttrList : FAILED : Can't find attribute '%s'", name != nullptr ? name : "");
    }
    return index;
}

CString CXMLAttrList::GetValue(const char* name) const
{
    const int index = FindIndex(name);
    return index < 0 ? CString() : m_items[static_cast<size_t>(index)].value;
}

bool CXMLAttrList::GetBoolValue(const char* name) const
{
    // The index can be used unchecked because GetIndex throws for a missing attribute.
    const CXMLAttr& attribute = m_items[static_cast<size_t>(GetIndex(name))];
    bool result = false;
    if (!attribute.ParseBool(result)) {
        ThrowException("CXMLAttr : GetBoolValue() : FAILED : Can't parse '%s' as bool value",
                       attribute.value.c_str());
    }
    return result;
}

// Treats a missing attribute and an empty one alike. The pointer leads into the list's own items,
// so it is valid only until the attributes are replaced.
const CXMLAttr* CXMLAttrList::FindNonEmpty(const char* name) const
{
    const int index = FindIndex(name);
    if (index < 0 || m_items[static_cast<size_t>(index)].value.IsEmpty()) {
        return nullptr;
    }
    return &m_items[static_cast<size_t>(index)];
}

bool CXMLAttrList::TryGetInt(const char* name, int& value) const
{
    const CXMLAttr* attribute = FindNonEmpty(name);
    if (attribute == nullptr) {
        return false;
    }
    const SPrefixNumber<int> number = ReadIntPrefix(attribute->value.c_str());
    if (!number.fits) {
        return false;
    }
    // The value is stored before the whole-text check: "12px" stores 12 and returns false. A
    // number out of range leaves `value` as it was.
    value = number.value;
    return number.whole;
}

bool CXMLAttrList::TryGetFloat(const char* name, float& value) const
{
    const CXMLAttr* attribute = FindNonEmpty(name);
    if (attribute == nullptr) {
        return false;
    }
    const SPrefixNumber<float> number = ReadFloatPrefix(attribute->value.c_str());
    if (!number.fits) {
        return false;
    }
    value = number.value;
    return number.whole;
}

bool CXMLAttrList::TryGetIntPair(const char* name, int& first, int& second) const
{
    const CXMLAttr* attribute = FindNonEmpty(name);
    return attribute != nullptr && attribute->GetIntPair(first, second);
}

bool CXMLAttrList::TryGetFloatPair(const char* name, float& first, float& second) const
{
    const CXMLAttr* attribute = FindNonEmpty(name);
    return attribute != nullptr && attribute->GetFloatPair(first, second);
}

// The nodes of one tree and their texts and attributes, made in blocks so that a large file costs
// few allocations. Nothing in the blocks owns anything outside them (the texts are borrowed
// buffers), so the blocks go without any walk of the tree.
class CXMLNodeArena {
public:
    CXMLNode* Make()
    {
        // Both counters start at 0, so the first call already opens a block. The first holds 16
        // nodes and later ones 256. Growing m_blocks moves the pointers to the blocks and not the
        // nodes, so node addresses stay valid.
        if (m_used == m_blockSize) {
            m_blockSize = m_blocks.empty() ? kFirstBlockNodes : kNodesPerBlock;
            m_blocks.push_back(std::make_unique<CXMLNode[]>(m_blockSize));
            m_used = 0;
        }
        return &m_blocks.back()[m_used++];
    }

    // A borrowed buffer holding a copy of the text; the empty text for none.
    char* CopyText(const char* text, int length)
    {
        if (length <= 0) {
            return StringBuffer::EmptyText<char>();
        }
        return StringBuffer::BorrowedText(Take(StringBuffer::BorrowedBytes<char>(length)), text, length);
    }

    // Room for `count` attributes. They hold only borrowed texts, so they need no destructor.
    void* TakeAttributes(size_t count) { return Take(count * sizeof(CXMLAttr)); }

private:
    // The first block is small: most trees (settings, layouts) are small.
    static constexpr size_t kFirstBlockNodes = 16;
    static constexpr size_t kNodesPerBlock = 256;
    static constexpr size_t kFirstBlockBytes = 1024;
    static constexpr size_t kBytesPerBlock = 64 * 1024;
    static constexpr size_t kAlignment = alignof(std::max_align_t);

    void* Take(size_t bytes)
    {
        // Rounds up to a multiple of the alignment, a power of two, so that m_next stays aligned
        // for any object. With an alignment of 16, 20 bytes take 32.
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (bytes > m_bytesLeft) {
            // A text larger than a block gets a block of its own; the current one stays in use.
            const size_t blockBytes = m_byteBlocks.empty() ? kFirstBlockBytes : kBytesPerBlock;
            // The limit is a quarter of a block: 256 bytes while no block exists, 16384 after
            // that. Smaller requests open a new shared block and abandon the tail of the old one,
            // which keeps that waste small.
            if (bytes > blockBytes / 4) {
                m_byteBlocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(bytes / kAlignment));
                // m_next and m_bytesLeft are left alone, so later small requests continue in the
                // current block.
                return m_byteBlocks.back().get();
            }
            m_byteBlocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(blockBytes / kAlignment));
            m_next = reinterpret_cast<char*>(m_byteBlocks.back().get());
            m_bytesLeft = blockBytes;
        }
        void* memory = m_next;
        m_next += bytes;
        m_bytesLeft -= bytes;
        return memory;
    }

    // Declared first so that they go last: the nodes' strings read their headers as they go.
    std::vector<std::unique_ptr<std::max_align_t[]>> m_byteBlocks;
    char* m_next = nullptr;
    size_t m_bytesLeft = 0;
    std::vector<std::unique_ptr<CXMLNode[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
};

CXMLNode::CXMLNode() = default;
// Defined here, where CXMLNodeArena is complete, because destroying the owned arena needs its full
// type.
CXMLNode::~CXMLNode() = default;

// Passing the previous result as `after` walks through the children of one name in order. If
// `after` is not a child of this node, the search starts from the first child.
CXMLNode* CXMLNode::FindChild(const char* name, const CXMLNode* after) const
{
    size_t start = 0;
    if (after != nullptr) {
        for (size_t index = 0; index < m_children.size(); ++index) {
            if (m_children[index].get() == after) {
                start = index + 1;
                break;
            }
        }
    }
    for (size_t index = start; index < m_children.size(); ++index) {
        if (m_children[index]->m_name == name) {
            return m_children[index].get();
        }
    }
    return nullptr;
}

// Creates the arena on first use. A node that was given its parent's arena returns that one, so
// only a node without one becomes an owner.
CXMLNodeArena& CXMLNode::GetArena()
{
    if (m_arena == nullptr) {
        m_ownedArena = std::make_unique<CXMLNodeArena>();
        m_arena = m_ownedArena.get();
    }
    return *m_arena;
}

CXMLNode& CXMLNode::AddChild()
{
    CXMLNodeArena& arena = GetArena();
    CXMLNode* child = arena.Make();
    child->m_parent = this;
    // Must be set before the child stores any text; otherwise the child would create an arena of
    // its own.
    child->m_arena = &arena;
    m_children.emplace_back(child);
    return *child;
}

void CXMLNode::SetParsedName(const char* name)
{
    // The parser's string lives only as long as its callback, so the name is copied into the arena
    // and the node borrows the copy.
    SetName(CString::Borrow(GetArena().CopyText(name, static_cast<int>(std::strlen(name)))));
}

void CXMLNode::SetParsedAttributes(const char** attributes)
{
    size_t count = 0;
    // Names sit at the even places, so the list a, 1, b, 2, null gives a count of 2.
    while (attributes[2 * count] != nullptr) {
        ++count;
    }
    if (count == 0) {
        return;
    }
    CXMLNodeArena& arena = GetArena();
    auto* items = static_cast<CXMLAttr*>(arena.TakeAttributes(count));
    for (size_t index = 0; index < count; ++index) {
        const char* name = attributes[2 * index];
        const char* value = attributes[2 * index + 1];
        // The arena hands out raw memory, so each attribute is constructed in place. Copying the
        // texts may open further blocks, but existing blocks do not move and `items` stays valid.
        new (&items[index]) CXMLAttr(CString::Borrow(arena.CopyText(name, static_cast<int>(std::strlen(name)))),
                                     CString::Borrow(arena.CopyText(value, static_cast<int>(std::strlen(value)))));
    }
    // The list now points into the arena, so attributes it held in its own storage are dropped.
    m_attributes.m_owned.clear();
    m_attributes.m_items = items;
    m_attributes.m_count = count;
}

// Replaces the text and does not append, so the caller must pass it in one piece. The arena does
// not take back single texts; an earlier copy stays there until the whole tree goes.
void CXMLNode::SetParsedText(const char* text, int length)
{
    m_text = CString();
    m_text = CString::Borrow(GetArena().CopyText(text, length));
}

} // namespace Ostrel
