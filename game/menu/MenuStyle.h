#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

// The default looks of controls made in code, as numbered properties with single inheritance: a
// property a style lacks is looked up in its parent. Kept in one registry by style id, rebuilt
// whenever the game's data definitions are loaded. No widget reads it; fonts are the font
// registry's (FindFont).
class CMenuStyle : public Ostrel::CReferenced {
public:
    enum EKind : int32_t { KIND_NONE = 0, KIND_INT = 1, KIND_STYLE_BITS = 3, KIND_STRING = 5, KIND_OBJECT = 6 };

    // Property keys of the default set.
    enum EKey : int32_t {
        KEY_TEXT = 0,
        KEY_SPRITE_FILE = 1,
        KEY_SPRITE_NAME = 2,
        KEY_FONT = 3,
        KEY_STYLE_BITS = 4,
        KEY_FLAG = 5,
        KEY_X = 7,
        KEY_Y = 8,
        KEY_WIDTH = 9,
        KEY_HEIGHT = 10,
        KEY_BUTTON_STYLE = 11,
        KEY_TEXT_STYLE = 12,
        KEY_METRIC_FIRST = 13,
        KEY_METRIC_LAST = 17,
    };

    // Ids of the default set.
    enum EStyleId : int32_t {
        STYLE_BASE = 16,
        STYLE_TEXT = 17,
        STYLE_DIALOG = 18,
        STYLE_BUTTON = 19,
        STYLE_MESSAGE_BUTTON = 20,
        STYLE_MESSAGE_BOX = 22,
        STYLE_PLAIN = 23,
        STYLE_PLAIN_CHILD = 24,
    };

    class CProperty : public Ostrel::CReferenced {
    public:
        int32_t kind = KIND_NONE;
        int32_t intValue = 0;
        int32_t unused[2] = {};
        Ostrel::CString stringValue;
        uint32_t styleBits = 0;
        Ostrel::ref_ptr<Ostrel::CReferenced> object;
    };

    explicit CMenuStyle(CMenuStyle* parent = nullptr) : m_parent(parent) {}

    // The style's own property of the key, else (when asked) its parent's, on up; null when none has it.
    CProperty* FindProperty(int32_t key, bool inherited) const;
    // The style's own property of the key, a blank new one when it has none.
    CProperty& GetOrCreateProperty(int32_t key);

    void SetInt(int32_t key, int32_t value);
    void SetStyleBits(int32_t key, uint32_t bits);
    void SetString(int32_t key, const char* value);
    // Counted; the object held before is released.
    void SetObject(int32_t key, Ostrel::CReferenced* object);

    CMenuStyle* GetParent() const noexcept { return m_parent.get(); }

    // --- The registry ------------------------------------------------------------------------------

    // A new style under the id, its parent the registry's style of `parentId` (none for 0 or an
    // id without a style); whatever was stored under the id is released.
    static CMenuStyle& CreateStyle(int32_t id, int32_t parentId);
    // Null when the id has no style.
    static CMenuStyle* FindStyle(int32_t id);
    static size_t GetStyleCount();
    // Releases every style; the game does it at exit.
    static void ClearStyles();

private:
    std::unordered_map<int32_t, Ostrel::ref_ptr<CProperty>> m_properties;
    Ostrel::ref_ptr<CMenuStyle> m_parent;
};

// Builds the default set (ids 16 to 24), replacing any style stored under those ids. Called each
// time the game's data definitions are loaded.
void BuildDefaultMenuStyles();
