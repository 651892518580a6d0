#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/StartupRegistration.h"

// The controls stage of the place-file fuzz target: the document at the start of the bytes read by
// an engine place file, so that every layer and object has its view, and every layer built into
// controls, group members included, under the root desktop of a manager that owns them all.
namespace OstrelFuzz {

// The manager's application: only the builder, for the group members.
class CPlaceControlsApplication final : public Ostrel::Controls::IControlsApplication {
public:
    Ostrel::Graphics::CGraphics* GetControlsGraphics() override { return nullptr; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 768; }
    const Ostrel::Controls::SControlsInputState& GetControlsInput() const override { return m_input; }
    Ostrel::Controls::CControlsBuilder* GetControlsBuilder() override { return builder; }

    Ostrel::Controls::CControlsBuilder* builder = nullptr;

private:
    Ostrel::Controls::SControlsInputState m_input;
};

// Every control under the control whose place object is a group builds its members.
inline void BuildGroupMembers(Ostrel::Controls::CBaseControl& control)
{
    const std::vector<Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>> children = control.GetChildren();
    for (const auto& child : children) {
        Ostrel::Controls::CPlaceObject* object = child->GetPlaceObject();
        if (object != nullptr && object->GetObject()->IsGroup()) {
            child->CreateGroupChildren();
        }
    }
}

inline int RunPlaceControlsFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    static const bool registered = [] {
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Controls::RegisterControlsTypes();
        return true;
    }();
    static_cast<void>(registered);

    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file(
        new Ostrel::Graphics::PlaceFile::CPlaceFile(graphics, "fuzz.place", nullptr));
    CPlaceControlsApplication application;
    Ostrel::Controls::CControlsManager manager(&application);
    Ostrel::Controls::CControlsBuilder builder(&manager);
    application.builder = &builder;
    manager.OnCreate(&application);
    try {
        Ostrel::CMemoryFile input(data, static_cast<int>(size));
        Ostrel::CArchive reader(input, false);
        file->GetDocument().Serialize(reader);
        file->GetDocument().FinishLoading();
    } catch (const Ostrel::CException&) {
        return 0;
    }
    for (int index = 0; index < file->GetLayerCount(); ++index) {
        try {
            builder.BuildLayer(*file->GetLayerAt(index), manager.GetRootDesktop(), 0);
            BuildGroupMembers(*manager.GetRootDesktop());
        } catch (const Ostrel::CException&) {
        }
    }
    manager.DestroyRootDesktop();
    return 0;
}

} // namespace OstrelFuzz
