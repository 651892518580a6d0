#include "game/menu/MenuStyle.h"


namespace {

using CStyleRegistry = std::unordered_map<int32_t, Ostrel::ref_ptr<CMenuStyle>>;

// Released at exit with every style it holds.
CStyleRegistry& Registry()
{
    static CStyleRegistry registry;
    return registry;
}

// What a code-made control starts from: position, size, font and sprite file, and empty text.
void SetBaseLook(CMenuStyle& style)
{
    style.SetInt(CMenuStyle::KEY_X, 0);
    style.SetInt(CMenuStyle::KEY_Y, 0);
    style.SetInt(CMenuStyle::KEY_WIDTH, 100);
    style.SetInt(CMenuStyle::KEY_HEIGHT, 100);
    style.SetString(CMenuStyle::KEY_FONT, "small_font");
    style.SetString(CMenuStyle::KEY_SPRITE_FILE, "spr/controls.spr");
    style.SetString(CMenuStyle::KEY_SPRITE_NAME, "");
}

} // namespace

CMenuStyle::CProperty* CMenuStyle::FindProperty(int32_t key, bool inherited) const
{
    const auto found = m_properties.find(key);
    if (found != m_properties.end() && found->second != nullptr) {
        return found->second.get();
    }
    if (inherited && m_parent != nullptr && m_parent->GetRefCount() > 0) {
        return m_parent->FindProperty(key, true);
    }
    return nullptr;
}

CMenuStyle::CProperty& CMenuStyle::GetOrCreateProperty(int32_t key)
{
    Ostrel::ref_ptr<CProperty>& slot = m_properties[key];
    if (slot == nullptr || slot->GetRefCount() <= 0) {
        slot = new CProperty();
    }
    return *slot;
}

void CMenuStyle::SetInt(int32_t key, int32_t value)
{
    CProperty& property = GetOrCreateProperty(key);
    property.kind = KIND_INT;
    property.intValue = value;
}

void CMenuStyle::SetStyleBits(int32_t key, uint32_t bits)
{
    CProperty& property = GetOrCreateProperty(key);
    property.kind = KIND_STYLE_BITS;
    property.styleBits = bits;
}

void CMenuStyle::SetString(int32_t key, const char* value)
{
    CProperty& property = GetOrCreateProperty(key);
    property.kind = KIND_STRING;
    property.stringValue = value != nullptr ? value : "";
}

void CMenuStyle::SetObject(int32_t key, Ostrel::CReferenced* object)
{
    CProperty& property = GetOrCreateProperty(key);
    property.kind = KIND_OBJECT;
    property.object = object;
}

CMenuStyle& CMenuStyle::CreateStyle(int32_t id, int32_t parentId)
{
    CMenuStyle* parent = parentId != 0 ? FindStyle(parentId) : nullptr;
    const Ostrel::ref_ptr<CMenuStyle> style(new CMenuStyle(parent));
    Registry()[id] = style;
    return *style;
}

CMenuStyle* CMenuStyle::FindStyle(int32_t id)
{
    CStyleRegistry& registry = Registry();
    const auto found = registry.find(id);
    return found != registry.end() ? found->second.get() : nullptr;
}

size_t CMenuStyle::GetStyleCount()
{
    return Registry().size();
}

void CMenuStyle::ClearStyles()
{
    Registry().clear();
}

void BuildDefaultMenuStyles()
{
    CMenuStyle& base = CMenuStyle::CreateStyle(CMenuStyle::STYLE_BASE, 0);
    SetBaseLook(base);
    base.SetStyleBits(CMenuStyle::KEY_STYLE_BITS, 0x30000000u);
    base.SetString(CMenuStyle::KEY_TEXT, "");

    CMenuStyle& button = CMenuStyle::CreateStyle(CMenuStyle::STYLE_BUTTON, CMenuStyle::STYLE_BASE);
    button.SetString(CMenuStyle::KEY_SPRITE_NAME, "button");
    button.SetStyleBits(CMenuStyle::KEY_STYLE_BITS, 0x30000110u);

    CMenuStyle& messageButton = CMenuStyle::CreateStyle(CMenuStyle::STYLE_MESSAGE_BUTTON, CMenuStyle::STYLE_BUTTON);
    messageButton.SetString(CMenuStyle::KEY_SPRITE_NAME, "button");

    CMenuStyle& dialog = CMenuStyle::CreateStyle(CMenuStyle::STYLE_DIALOG, CMenuStyle::STYLE_BASE);
    dialog.SetString(CMenuStyle::KEY_SPRITE_NAME, "diallog");
    dialog.SetStyleBits(CMenuStyle::KEY_STYLE_BITS, 0x30000000u);

    CMenuStyle& text = CMenuStyle::CreateStyle(CMenuStyle::STYLE_TEXT, CMenuStyle::STYLE_BASE);
    text.SetStyleBits(CMenuStyle::KEY_STYLE_BITS, 0x30000001u);

    CMenuStyle& messageBox = CMenuStyle::CreateStyle(CMenuStyle::STYLE_MESSAGE_BOX, CMenuStyle::STYLE_DIALOG);
    messageBox.SetObject(CMenuStyle::KEY_BUTTON_STYLE, CMenuStyle::FindStyle(CMenuStyle::STYLE_MESSAGE_BUTTON));
    messageBox.SetObject(CMenuStyle::KEY_TEXT_STYLE, CMenuStyle::FindStyle(CMenuStyle::STYLE_TEXT));
    const int32_t metrics[] = {15, 15, 30, 5, 30};
    for (int32_t key = CMenuStyle::KEY_METRIC_FIRST; key <= CMenuStyle::KEY_METRIC_LAST; ++key) {
        messageBox.SetInt(key, metrics[key - CMenuStyle::KEY_METRIC_FIRST]);
    }

    CMenuStyle& plain = CMenuStyle::CreateStyle(CMenuStyle::STYLE_PLAIN, 0);
    SetBaseLook(plain);
    plain.SetInt(CMenuStyle::KEY_FLAG, 1);
    plain.SetString(CMenuStyle::KEY_TEXT, "");

    CMenuStyle::CreateStyle(CMenuStyle::STYLE_PLAIN_CHILD, CMenuStyle::STYLE_PLAIN);
}
