#pragma once

#include <cstdint>

#include "engine/controls/ControlsBuilder.h"
#include "engine/foundation/RefCounted.h"
#include "engine/place/PlaceFile.h"

namespace KXData {
class CKXData;
}

namespace Ostrel::Controls {
class CBaseControl;
}

// The game's modifier of the controls builder: a control laid out with a "font" gets that font
// of the game's registry, and a game dialog gets the resource set it is built for.
class CCtrlBuilderModifyer final : public Ostrel::Controls::CControlsBuilder::ICtrlModifyer {
public:
    // While it lives, the dialogs built get `data`; the set of the enclosing build (or none
    // outside any build) comes back when it ends.
    class CBuildScope {
    public:
        CBuildScope(CCtrlBuilderModifyer* modifier, KXData::CKXData* data) noexcept;
        ~CBuildScope();
        CBuildScope(const CBuildScope&) = delete;
        CBuildScope& operator=(const CBuildScope&) = delete;

    private:
        CCtrlBuilderModifyer* m_modifier;
        KXData::CKXData* m_previous;
    };

    void ModifyControl(Ostrel::Controls::CBaseControl* control, Ostrel::Controls::CPlaceObject* object) override;

    // The set of the build in progress; null outside any build, where dialogs get the common set.
    KXData::CKXData* GetCurrentData() const noexcept { return m_currentData; }

    // The set that dialogs get when their build names none: the engine's common set, which must
    // outlive the builds. Null until it is set, and then such dialogs get no set.
    void SetCommonData(KXData::CKXData* data) noexcept { m_commonData = data; }
    KXData::CKXData* GetCommonData() const noexcept { return m_commonData; }

private:
    KXData::CKXData* m_currentData = nullptr;
    KXData::CKXData* m_commonData = nullptr;
};

// The controls builder of the parent's manager; CException when the parent, its manager or the
// manager's application gives none.
Ostrel::Controls::CControlsBuilder& GetScreenControlsBuilder(Ostrel::Controls::CBaseControl* parent);

// The layer of that name (any letter case). Throws CException "Can't find layer '%s' in place
// file '%s'".
Ostrel::Graphics::PlaceFile::CPlaceLayer& GetPlaceLayer(const char* layerName,
                                                        Ostrel::Graphics::PlaceFile::CPlaceFile& placeFile);

// The layer's objects from `firstIndex` on, as controls under the parent.
void BuildControlsIntoDesktop(const char* layerName, Ostrel::Graphics::PlaceFile::CPlaceFile& placeFile,
                              Ostrel::Controls::CBaseControl* parent, int32_t firstIndex);
// The layer's first object as one control under the parent, then the others under the same
// parent. An empty layer throws CException naming the layer and the file.
void BuildRootAndLayerIntoDesktop(const char* layerName, Ostrel::Graphics::PlaceFile::CPlaceFile& placeFile,
                                  Ostrel::Controls::CBaseControl* parent);
// The layer's first object as the root under the parent, the others as its children; the game
// dialogs among them get `data`, or the builder modifier's common set when none is given.
Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> BuildDialogFromPlaceLayer(
    const char* layerName, Ostrel::Graphics::PlaceFile::CPlaceFile& placeFile, Ostrel::Controls::CBaseControl* parent,
    KXData::CKXData* data);
