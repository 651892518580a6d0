#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

namespace {

// In the order they are read.
constexpr SStyleKey kStyleKeys[] = {
    {"visible", StyleVisible},     {"child", StyleChild},       {"transparent", StyleTransparent},
    {"checked", StyleChecked},     {"tabstop", StyleTabStop},   {"disabled", StyleDisabled},
    {"popup", StylePopup},         {"group", StyleGroup},       {"caption", StyleCaption},
    {"tooltip", StyleToolTip},     {"resizeable", StyleResizeable},
};

constexpr SStyleKey kRedistributionKeys[] = {
    {"redist-left", RedistLeft},   {"redist-right", RedistRight},   {"redist-center", RedistCenter},
    {"redist-top", RedistTop},     {"redist-bottom", RedistBottom}, {"redist-vcenter", RedistVCenter},
};

} // namespace

void ReadStyleKeys(CBaseControl& control, CPlaceObject& object, std::span<const SStyleKey> keys)
{
    for (const SStyleKey& key : keys) {
        bool on = false;
        if (ReadPlaceProperty(object, key.key, on) && key.bits != 0) {
            control.ModifyStyle(key.bits, on ? key.bits : 0u);
        }
    }
}

void CBaseControl::LoadAttributes()
{
    if (m_placeObject == nullptr) {
        return;
    }
    CPlaceObject& object = *m_placeObject;
    ReadStyleKeys(*this, object, kStyleKeys);
    for (const SStyleKey& key : kRedistributionKeys) {
        bool on = false;
        if (ReadPlaceProperty(object, key.key, on)) {
            m_redistribution = on ? (m_redistribution | key.bits) : (m_redistribution & ~key.bits);
        }
    }
    ReadPlaceProperty(object, "tooltip_period", m_toolTipPeriod);
    ReadPlaceProperty(object, "tooltip_text", m_toolTipText);
    ReadPlaceProperty(object, "padding-left", m_padding.left);
    ReadPlaceProperty(object, "padding-right", m_padding.right);
    ReadPlaceProperty(object, "padding-top", m_padding.top);
    ReadPlaceProperty(object, "padding-bottom", m_padding.bottom);
    ReadPlaceProperty(object, "margin-left", m_margins.left);
    ReadPlaceProperty(object, "margin-right", m_margins.right);
    ReadPlaceProperty(object, "margin-top", m_margins.top);
    ReadPlaceProperty(object, "margin-bottom", m_margins.bottom);
    ReadPlaceProperty(object, "min_size_x", m_minSizeX);
    ReadPlaceProperty(object, "min_size_y", m_minSizeY);
    ReadPlaceProperty(object, "max_size_x", m_maxSizeX);
    ReadPlaceProperty(object, "max_size_y", m_maxSizeY);
    bool noClip = false;
    if (ReadPlaceProperty(object, "no_clip", noClip)) {
        m_noClip = noClip;
    } else if (bool clip = false; ReadPlaceProperty(object, "clip", clip)) {
        m_noClip = !clip;
    }
}

void CBaseControl::CheckRadioInGroup(CBaseControl* button)
{
    CBaseControl* member = GetFirstInGroup(button);
    CBaseControl* last = GetLastInGroup(button);
    while (member != nullptr) {
        // The handlers of the messages may change the tree; the walk holds the member it stands on.
        const ref_ptr<CBaseControl> held(member);
        held->ModifyStyle(StyleChecked, held.get() == button ? StyleChecked : 0u);
        if (held.get() == last) {
            break;
        }
        member = GetNextChild(held.get(), false);
    }
}

} // namespace Ostrel::Controls
