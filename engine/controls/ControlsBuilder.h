#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"

namespace Ostrel {
class CLocaleManager;
}

namespace Ostrel::Reflection {
class CTypeInfo;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
class CPlaceObject;
}

// Turns the objects of a layout layer into live controls, picking each control's class by its
// registered name.
namespace Ostrel::Controls {

class CBaseControl;
class CControlsManager;
class CDefaultStyleAttribute;
using CPlaceLayer = Graphics::PlaceFile::CPlaceLayer;
using CPlaceObject = Graphics::PlaceFile::CPlaceObject;

class CControlsBuilder {
public:
    // Called for every control the builder creates, once it is fully created.
    class ICtrlModifyer : public CReferenced {
    public:
        virtual void ModifyControl(CBaseControl* control, CPlaceObject* object) = 0;
    };

    // The most clones one object may ask for: a count from a file beyond it is refused.
    static constexpr int32_t MAX_CLONE_COUNT = 1024;
    static constexpr const char* DEFAULT_CLASS = "Ostrel::Controls::CImage";

    explicit CControlsBuilder(CControlsManager* manager) noexcept : m_manager(manager) {}
    CControlsBuilder(const CControlsBuilder&) = delete;
    CControlsBuilder& operator=(const CControlsBuilder&) = delete;

    CControlsManager* GetManager() const noexcept { return m_manager; }
    // The source of "text_id" texts; not owned, may be null.
    void SetLocaleManager(CLocaleManager* locales) noexcept { m_locales = locales; }
    CLocaleManager* GetLocaleManager() const noexcept { return m_locales; }
    // Replaces the modifier; null removes it.
    void SetModifier(ICtrlModifyer* modifier) { m_modifier = modifier; }
    ICtrlModifyer* GetModifier() const noexcept { return m_modifier.get(); }

    // A new control of the object's class under the parent, placed relative to the reference
    // object's top-left (none: as laid out). Id 0 takes the object's "id". PostBuild is not called.
    ref_ptr<CBaseControl> CreateControl(CPlaceObject* object, CPlaceObject* reference,
                                        CBaseControl* parent, int32_t id);
    // CreateControl with id 0, then the control's PostBuild.
    ref_ptr<CBaseControl> BuildControl(CPlaceObject* object, CPlaceObject* reference,
                                       CBaseControl* parent);
    // Builds the layer's objects from the first index on under the parent, relative to the layer's
    // first object, each with its clones; returns the ids in building order. An empty layer
    // builds nothing.
    std::vector<int32_t> BuildLayer(CPlaceLayer& layer, CBaseControl* parent, int32_t firstIndex);
    // The layer's first object becomes the root under the parent, the others its children; the
    // root's PostBuild runs after theirs. An empty layer throws.
    ref_ptr<CBaseControl> BuildLayerWithRoot(CBaseControl* parent, CPlaceLayer& layer,
                                             CPlaceObject* reference);

    static const CDefaultStyleAttribute* FindDefaultStyle(const Reflection::CTypeInfo& type);

private:
    CControlsManager* m_manager;
    CLocaleManager* m_locales = nullptr;
    ref_ptr<ICtrlModifyer> m_modifier;
};

} // namespace Ostrel::Controls
