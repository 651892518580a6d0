// Building a layout layer of 500 objects into controls (class look-up by name, construction,
// default style, attributes, the modifier) against the floor: the same controls made with new and
// Create, their fields set directly and the same modifier called. Both per layer, with the
// destruction of the 500 controls in each.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/StaticControls.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "bench/PlaceBenchSupport.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;
using OstrelBench::AddValue;
using CBenchApplication = OstrelBench::CBenchControlsApplication;

constexpr int kObjects = 500;
const char* const kClasses[] = {"Ostrel::Controls::CButton", "Ostrel::Controls::CStatic",
                                "Ostrel::Controls::CImage", "Ostrel::Controls::CPanel"};

class CCountingModifier final : public CControlsBuilder::ICtrlModifyer {
public:
    void ModifyControl(CBaseControl* /*control*/, CPlaceObject* /*object*/) override { ++count; }
    int64_t count = 0;
};

// One layer of 500 objects in rows of 20: a class, an id from 1000, a text and "tabstop" each.
struct SBenchLayout {
    SBenchLayout()
    {
        graphics.SetRecording(false);
        file = new Graphics::PlaceFile::CPlaceFile(graphics, "bench.place", nullptr);
        PlaceSDK::CPlaceDoc& document = file->GetDocument();
        PlaceSDK::CPlaceFileFactory& factory = *document.GetFactory();
        PlaceSDK::CPlaceLayer* documentLayer = factory.CreateLayer(&document);
        documentLayer->m_name = "Bench";
        factory.AddLayer(&document, documentLayer);
        layer = Graphics::PlaceFile::CPlaceLayer::ViewOf(documentLayer);
        for (int index = 0; index < kObjects; ++index) {
            PlaceSDK::CPlaceObject* object = factory.CreateSpriteObject(&document);
            object->m_name = ("Object" + std::to_string(index)).c_str();
            PlaceSDK::CPlaceRect& rect = object->GetRect();
            rect.m_x = static_cast<float>((index % 20) * 50);
            rect.m_y = static_cast<float>((index / 20) * 30);
            rect.m_Width = 40.0f;
            rect.m_Height = 20.0f;
            rect.m_pivotX = 0.0f;
            rect.m_pivotY = 0.0f;
            PlaceSDK::CCustomPropertyValue value;
            value.stringValue = kClasses[index % 4];
            AddValue(document, *object, "class", PlaceSDK::PropertyString, value);
            value.intValue = 1000 + index;
            AddValue(document, *object, "id", PlaceSDK::PropertyInt, value);
            value.stringValue = "Label";
            AddValue(document, *object, "text", PlaceSDK::PropertyString, value);
            value.boolValue = true;
            AddValue(document, *object, "tabstop", PlaceSDK::PropertyBool, value);
            factory.AddObjectToLayer(documentLayer, object);
        }
    }

    Graphics::CRecordingGraphics graphics;
    ref_ptr<Graphics::PlaceFile::CPlaceFile> file;
    Graphics::PlaceFile::CPlaceLayer* layer = nullptr;
};

struct SBenchTree {
    SBenchTree() : manager(&application)
    {
        // Each iteration frees its 500 controls: without this, whichever loop happens to free the
        // top of the heap last hands the memory back to the system and faults it in again, and
        // the comparison measures the allocator's trimming instead of the building.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        static const bool registered = [] {
            Reflection::RegisterValueTypes();
            RegisterControlsTypes();
            return true;
        }();
        static_cast<void>(registered);
        manager.OnCreate(&application);
    }

    void DestroyChildren()
    {
        while (manager.GetRootDesktop()->GetChildCount() > 0) {
            manager.GetRootDesktop()->GetChildAt(0)->Destroy();
        }
    }

    CBenchApplication application;
    CControlsManager manager;
};

void BM_BuildLayer500(benchmark::State& state)
{
    SBenchLayout layout;
    SBenchTree tree;
    CControlsBuilder builder(&tree.manager);
    const ref_ptr<CCountingModifier> modifier(new CCountingModifier());
    builder.SetModifier(modifier.get());
    std::vector<int32_t> ids;
    for (auto _ : state) {
        ids = builder.BuildLayer(*layout.layer, tree.manager.GetRootDesktop(), 0);
        benchmark::DoNotOptimize(ids.data());
        tree.DestroyChildren();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BuildLayer500);

// The floor: what the layout says, known in advance and set by hand.
void BM_NewAndCreate500(benchmark::State& state)
{
    SBenchTree tree;
    const ref_ptr<CCountingModifier> modifier(new CCountingModifier());
    const uint32_t styles[] = {0x32000008u, 0x30000000u, 0x30000000u, 0x30000000u};
    std::vector<int32_t> ids;
    for (auto _ : state) {
        ids.clear();
        ids.reserve(kObjects);
        for (int index = 0; index < kObjects; ++index) {
            ref_ptr<CBaseControl> control;
            switch (index % 4) {
            case 0:
                control = new CButton();
                break;
            case 1:
                control = new CStatic();
                break;
            case 2:
                control = new CImage();
                break;
            default:
                control = new CPanel();
                break;
            }
            control->Create(&tree.manager, tree.manager.GetRootDesktop(), (index % 20) * 50, (index / 20) * 30, 40,
                            20, "Label", styles[index % 4], 1000 + index);
            control->ModifyStyle(StyleTabStop, StyleTabStop);
            modifier->ModifyControl(control.get(), nullptr);
            control->PostBuild();
            ids.push_back(control->GetID());
        }
        benchmark::DoNotOptimize(ids.data());
        tree.DestroyChildren();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_NewAndCreate500);

} // namespace
