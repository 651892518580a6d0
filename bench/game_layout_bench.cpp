// A 200-control dialog layer built through BuildDialogFromPlaceLayer with the game's builder
// modifier (fonts by the "font" key, resource sets handed to the game dialogs) against the same
// build without a modifier, the floor. Both per layer, with the destruction of the 200 controls.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "bench/PlaceBenchSupport.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/menu/MenuRegistration.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;
using OstrelBench::AddValue;
using CBenchApplication = OstrelBench::CBenchControlsApplication;

constexpr int kObjects = 200;
// The root is a game dialog; every fourth object is one too, the others engine controls.
const char* const kClasses[] = {"CMenuDialog", "Ostrel::Controls::CButton", "Ostrel::Controls::CStatic",
                                "Ostrel::Controls::CImage"};
const char* const kFonts[] = {"small_font", "title_font", "simple_decor", "numeric_font"};

// One layer of 200 objects in rows of 20, each with a class, an id and a font name.
struct SBenchLayout {
    SBenchLayout()
    {
        graphics.SetRecording(false);
        file = new Graphics::PlaceFile::CPlaceFile(graphics, "bench.place", nullptr);
        PlaceSDK::CPlaceDoc& document = file->GetDocument();
        PlaceSDK::CPlaceFileFactory& factory = *document.GetFactory();
        PlaceSDK::CPlaceLayer* layer = factory.CreateLayer(&document);
        layer->m_name = "BenchDlg";
        factory.AddLayer(&document, layer);
        for (int index = 0; index < kObjects; ++index) {
            PlaceSDK::CPlaceObject* object = factory.CreateSpriteObject(&document);
            object->m_name = ("Object" + std::to_string(index)).c_str();
            PlaceSDK::CPlaceRect& rect = object->GetRect();
            rect.m_x = static_cast<float>((index % 20) * 50);
            rect.m_y = static_cast<float>((index / 20) * 30);
            rect.m_Width = index == 0 ? 1000.0f : 40.0f;
            rect.m_Height = index == 0 ? 700.0f : 20.0f;
            rect.m_pivotX = 0.0f;
            rect.m_pivotY = 0.0f;
            PlaceSDK::CCustomPropertyValue value;
            value.stringValue = kClasses[index % 4];
            AddValue(document, *object, "class", PlaceSDK::PropertyString, value);
            value.intValue = 1000 + index;
            AddValue(document, *object, "id", PlaceSDK::PropertyInt, value);
            value.stringValue = kFonts[index % 4];
            AddValue(document, *object, "font", PlaceSDK::PropertyString, value);
            factory.AddObjectToLayer(layer, object);
        }
    }

    Graphics::CRecordingGraphics graphics;
    ref_ptr<Graphics::PlaceFile::CPlaceFile> file;
};

struct SBenchTree {
    SBenchTree() : manager(&application), builder(&manager)
    {
        // Each iteration frees its controls: keep the heap's top from going back to the system.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        static const bool registered = [] {
            Reflection::RegisterValueTypes();
            RegisterControlsTypes();
            Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        static_cast<void>(registered);
        application.builder = &builder;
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
    CControlsBuilder builder;
};

void BuildLoop(benchmark::State& state, CControlsBuilder::ICtrlModifyer* modifier)
{
    SBenchLayout layout;
    SBenchTree tree;
    tree.builder.SetModifier(modifier);
    const ref_ptr<KXData::CKXData> data(new KXData::CKXData(nullptr));
    for (auto _ : state) {
        const ref_ptr<CBaseControl> root =
            BuildDialogFromPlaceLayer("BenchDlg", *layout.file, tree.manager.GetRootDesktop(), data.get());
        benchmark::DoNotOptimize(root.get());
        tree.DestroyChildren();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_DialogLayer200_GameModifier(benchmark::State& state)
{
    const ref_ptr<CCtrlBuilderModifyer> modifier(new CCtrlBuilderModifyer());
    BuildLoop(state, modifier.get());
}
BENCHMARK(BM_DialogLayer200_GameModifier);

// The floor: the same layer and builder without a modifier.
void BM_DialogLayer200_NoModifier(benchmark::State& state)
{
    BuildLoop(state, nullptr);
}
BENCHMARK(BM_DialogLayer200_NoModifier);

} // namespace
