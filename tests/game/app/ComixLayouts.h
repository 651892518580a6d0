#pragma once

// The comic screens' layouts as the tests write them: pages and one balloon window per comic
// menu state, and the common dialogs with the skip dialog and the balloon body.

#include <string>

#include "game/menu/MenuState.h"
#include "game/app/generated/SceneTables.h"
#include "tests/game/app/generated/TableSceneBuilder.h"
#include "tools/demo_data/DemoLayouts.h"

namespace ComixTest {

inline DemoData::SLayoutProperty Text(const char* key, const char* value)
{
    DemoData::SLayoutProperty property;
    property.key = key;
    property.kind = 0;
    property.text = value;
    return property;
}

inline DemoData::SLayoutProperty Number(const char* key, int32_t value)
{
    DemoData::SLayoutProperty property;
    property.key = key;
    property.kind = 1;
    property.number = value;
    return property;
}

// Pages of one object each, and a balloon window layer per state, named after the state, placed
// down the canvas; `oddState`'s layer gets `oddClass` instead of the balloon window's class.
inline DemoData::SLayoutFile MakeComixLayout(const char* fileName, std::initializer_list<const char*> pages,
                                             int32_t firstState, int32_t lastState, int32_t oddState = -1,
                                             const char* oddClass = "CMenuDialog")
{
    DemoData::SLayoutFile layout;
    layout.name = fileName;
    for (const char* page : pages) {
        layout.layers.push_back({page, false, {{std::string(page) + "_art", "", "", 0, 0, 1024, 765, {}}}});
    }
    for (int32_t state = firstState; state <= lastState; ++state) {
        const char* name = GetMenuStateName(state);
        const char* className = state == oddState ? oddClass : "KXMenu::CComixBallonWnd";
        const auto offset = static_cast<float>(20 * (state - firstState));
        layout.layers.push_back({name, true, {{name, "", "", 40 + offset, 30 + offset, 300, 200, {Text("class", className)}}}});
    }
    return layout;
}

inline DemoData::SLayoutFile MakeIntroLayout(int32_t oddState = -1)
{
    return MakeComixLayout("place/comix_intro.place", {"page_1", "page_2", "page_3", "page_4"}, COMIX_INTRO_1_1,
                           COMIX_INTRO_4_1, oddState);
}

// The pages whose animations the final comic's script turns on, in the order of the generated
// class's sub-scenes.
inline constexpr const char* kAnimatedFinalPages[] = {"page_1", "page_3_boom", "page_3", "page_4", "page_5"};

// The final comic's scene to the table of its generated class: sub-scene k is named after the
// k-th animated page and moves that page's picture.
inline Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeFinalScene(const PlaceSDK::CPlaceDoc& document)
{
    const __SceneGeneratedCode::SSceneTable& table = __SceneGeneratedCode::GetFinalComicTable();
    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    int seed = 0;
    for (const __SceneGeneratedCode::SRow& row : table.rows) {
        const char* page = kAnimatedFinalPages[row.subScene];
        PlaceSDK::CPlaceObject* picture = nullptr;
        for (PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
            if (std::string(layer->m_name.c_str()) == page) {
                picture = layer->GetObjects().at(0);
            }
        }
        auto* target = static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(picture);
        Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> wrapper;
        if (row.target == __SceneGeneratedCode::ETarget::Sprite) {
            wrapper = new CAniSpriteObject(target);
        } else {
            wrapper = new CAniPointObject(target);
        }
        for (const __SceneGeneratedCode::SParamEntry& entry : row.params) {
            TableSceneTest::DriveEntry(*wrapper, entry, seed);
        }
        Ostrel::ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
        animation->SetName(page);
        animation->SetLength(10.0);
        animation->AddChild(wrapper.get());
        scene->AddSubScene(animation.get());
    }
    return scene;
}

inline DemoData::SLayoutFile MakeFinalLayout()
{
    DemoData::SLayoutFile layout =
        MakeComixLayout("place/comix_final.place",
                        {"page_1", "page_2", "page_3_boom", "page_3", "page_4", "page_5", "page_6"}, COMIX_FINAL_1_1,
                        COMIX_FINAL_6_7);
    layout.scene = &MakeFinalScene;
    layout.generatedTable = &__SceneGeneratedCode::GetFinalComicTable();
    return layout;
}

// The skip dialog with its button, and the balloon body: 300 x 200 with its printing label at
// (20, 30)-(280, 170).
inline DemoData::SLayoutFile MakeCommonDialogs(bool withSkipDialog = true)
{
    DemoData::SLayoutFile layout;
    layout.name = "place/CommonMenuDlg.place";
    if (withSkipDialog) {
        layout.layers.push_back({"ComixSkipNextDlg",
                                 true,
                                 {{"ComixSkipNextDlg", "", "", 900, 700, 120, 60, {Text("class", "CMenuDialog")}},
                                  {"skip", "", "", 910, 710, 100, 40,
                                   {Text("class", "Ostrel::Controls::CButton"), Number("id", 5000)}}}});
    }
    layout.layers.push_back(
        {"ComixBalloon",
         true,
         {{"ComixBalloon", "", "", 0, 0, 300, 200, {Text("class", "KXMenu::CComixScaledBalloon")}},
          {"text", "", "", 20, 30, 260, 140, {Text("class", "CMenuPrintedStatic"), Number("id", 1)}}}});
    return layout;
}

} // namespace ComixTest
