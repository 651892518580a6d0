#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/String.h"

// The tree that CXMLFile builds from an XML file: elements with their attributes in document
// order, their character data and their child elements. Readers walk it with typed attribute
// getters that throw CException with precise messages.
namespace Ostrel {

// One attribute, exactly as the parser delivered it.
class CXMLAttr {
public:
    CXMLAttr() = default;
    CXMLAttr(const CString& attributeName, const CString& attributeValue)
        : name(attributeName), value(attributeValue)
    {
    }
    CXMLAttr(CString&& attributeName, CString&& attributeValue) noexcept
        : name(std::move(attributeName)), value(std::move(attributeValue))
    {
    }

    // The whole value as a base-10 integer (leading blanks and a sign allowed). Throws CException
    // "CXMLAttr : GetIntValue() : FAILED : Can't parse '%s' as int value" for an empty value, text
    // after the number or a number outside the 32-bit range.
    int GetIntValue() const;
    // The whole value as a decimal floating-point number. Throws CException
    // "CXMLAttr : GetFloatValue() : FAILED : Can't parse '%s' as float value" for an empty value,
    // text after the number or a finite number outside the float range.
    float GetFloatValue() const;
    // Recognises "true", "1", "on", "yes" (true) and "false", "0", "off", "no" (false) in any
    // letter case. Returns whether the value was recognised; `result` is false when it was not.
    bool ParseBool(bool& result) const;
    // Two integers separated by a comma ("1024, 768"). False unless both have digits.
    bool GetIntPair(int& first, int& second) const;
    // The first two comma-separated pieces as numbers ("0.5,,0.25"); empty pieces are dropped.
    // False unless both have digits.
    bool GetFloatPair(float& first, float& second) const;

    CString name;
    CString value;
};

class CXMLNode;
class CXMLNodeArena;

// The attributes of one element, in document order. A parsed tree keeps them in its arena; a
// list built with Add keeps its own. Copies always hold their own attributes.
class CXMLAttrList {
public:
    CXMLAttrList() = default;
    CXMLAttrList(const CXMLAttrList& other) : m_owned(other.begin(), other.end()) { Repoint(); }
    CXMLAttrList& operator=(const CXMLAttrList& other)
    {
        if (this != &other) {
            m_owned.assign(other.begin(), other.end());
            Repoint();
        }
        return *this;
    }

    // Index of the first attribute with exactly this name, or -1.
    int FindIndex(const char* name) const;
    // Index of the attribute; throws CException "CXMLAttrList : FAILED : Can't find attribute '%s'"
    // when it is absent.
    int GetIndex(const char* name) const;
    // The value, or the empty text when the attribute is absent.
    CString GetValue(const char* name) const;
    // The attribute must exist (GetIndex) and hold a recognised boolean, else CException
    // "CXMLAttr : GetBoolValue() : FAILED : Can't parse '%s' as bool value".
    bool GetBoolValue(const char* name) const;

    // The Try readers leave the output untouched and return false when the attribute is missing
    // or empty. TryGetInt and TryGetFloat store what a strtol or strtod prefix gave (when the
    // number fits) and return whether the whole text was used; the pair readers return what
    // GetIntPair and GetFloatPair return.
    bool TryGetInt(const char* name, int& value) const;
    bool TryGetFloat(const char* name, float& value) const;
    bool TryGetIntPair(const char* name, int& first, int& second) const;
    bool TryGetFloatPair(const char* name, float& first, float& second) const;

    void Add(const CString& name, const CString& value)
    {
        Own();
        m_owned.emplace_back(name, value);
        Repoint();
    }
    void Add(CString&& name, CString&& value)
    {
        Own();
        m_owned.emplace_back(std::move(name), std::move(value));
        Repoint();
    }
    void Reserve(size_t count)
    {
        Own();
        m_owned.reserve(count);
        Repoint();
    }

    const CXMLAttr& operator[](size_t index) const { return m_items[index]; }
    size_t GetCount() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    const CXMLAttr* begin() const noexcept { return m_items; }
    const CXMLAttr* end() const noexcept { return m_items + m_count; }

private:
    friend class CXMLNode;

    // The attribute's value when present and not empty.
    const CXMLAttr* FindNonEmpty(const char* name) const;
    // Copies attributes kept in an arena into the list's own storage before it changes.
    void Own()
    {
        if (m_items != m_owned.data()) {
            m_owned.assign(begin(), end());
        }
    }
    void Repoint() noexcept
    {
        m_items = m_owned.data();
        m_count = m_owned.size();
    }

    const CXMLAttr* m_items = nullptr;
    size_t m_count = 0;
    std::vector<CXMLAttr> m_owned;
};

// A child in its parent's list, used like the owning pointer the list once held; the node itself
// belongs to the tree's arena.
class CXMLChild {
public:
    explicit CXMLChild(CXMLNode* node) noexcept : m_node(node) {}
    CXMLNode* get() const noexcept { return m_node; }
    CXMLNode* operator->() const noexcept { return m_node; }
    CXMLNode& operator*() const noexcept { return *m_node; }
    explicit operator bool() const noexcept { return m_node != nullptr; }

private:
    CXMLNode* m_node;
};

// One element. The nodes of a tree live in one arena owned by its top node (the node made on its
// own, not by AddChild): destroying the top node destroys the whole tree at once, without
// recursion, so that deeply nested files cannot exhaust the stack.
class CXMLNode {
public:
    CXMLNode();
    ~CXMLNode();
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    // The first child named `name` after the child `after` (from the first child when `after` is
    // null or not a child of this node), or null. A null name matches only a child without a name.
    CXMLNode* FindChild(const char* name, const CXMLNode* after = nullptr) const;

    // Appends a new child and returns it.
    CXMLNode& AddChild();

    const CString& GetName() const noexcept { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    // The old name may live in the tree's arena: it must not be handed back through `name`.
    void SetName(CString&& name) noexcept
    {
        m_name = CString();
        m_name = std::move(name);
    }
    // All character data directly inside the element, concatenated, white space included.
    const CString& GetText() const noexcept { return m_text; }
    void AppendText(const char* text, int length) { m_text.Append(text, length); }

    // The parser's way in: the name, the attributes (name, value, ..., null) and the whole text
    // are copied into the tree's arena, which saves an allocation for each.
    void SetParsedName(const char* name);
    void SetParsedAttributes(const char** attributes);
    void SetParsedText(const char* text, int length);
    const CXMLAttrList& GetAttributes() const noexcept { return m_attributes; }
    CXMLAttrList& GetAttributes() noexcept { return m_attributes; }
    const std::vector<CXMLChild>& GetChildren() const noexcept { return m_children; }
    CXMLNode* GetParent() const noexcept { return m_parent; }

    // Position of the start tag: line from 1, column from 0; -1 when not known.
    int GetLine() const noexcept { return m_line; }
    int GetColumn() const noexcept { return m_column; }
    void SetPosition(int line, int column) noexcept
    {
        m_line = line;
        m_column = column;
    }

private:
    // The tree's arena; the top node makes it when first asked.
    CXMLNodeArena& GetArena();

    std::vector<CXMLChild> m_children;
    CXMLNode* m_parent = nullptr;
    // The arena of the tree; made by the top node when it gets its first child.
    CXMLNodeArena* m_arena = nullptr;
    std::unique_ptr<CXMLNodeArena> m_ownedArena;
    CXMLAttrList m_attributes;
    CString m_name;
    CString m_text;
    int m_line = -1;
    int m_column = -1;
};

} // namespace Ostrel
