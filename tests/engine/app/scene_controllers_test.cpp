#include <gtest/gtest.h>

#include <vector>

#include "app_test_support.h"
#include "engine/app/StartupTypes.h"
#include "engine/app/StdApplication.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/NoiseController.h"

// Key-frame controllers as the program meets them: registered by its own start, named in stored
// scene data, created by that name when the scene is read, and driving a property when the scene
// plays.
namespace {

using Ostrel::ref_ptr;
using OstrelTest::CRegisteringApplication;
using namespace Ostrel::Scene;

std::vector<uint8_t> Stored(CScene& scene)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    scene.Serialize(archive);
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

TEST(SceneControllers, AStoredListOfBezierAndNoiseItemsDrivesItsPropertyAfterTheProgramsStart)
{
    const CRegisteringApplication application;
    Ostrel::RunRegistrationLists(application.GetStartupRegistrations());

    const ref_ptr<CScene> scene(new CScene());
    const ref_ptr<CSubScene> subScene(new CSubScene());
    subScene->SetName("Main");
    subScene->SetLength(10.0);
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> object(new CSceneObject());
    subScene->AddChild(object.get());
    const ref_ptr<CFloatControllerList> list(new CFloatControllerList(nullptr));
    const ref_ptr<CBezierFloatCtrl> bezier(new CBezierFloatCtrl(nullptr));
    bezier->SetKeyValue(1.0, Ostrel::Reflection::MakeValue(10.0f), 0);
    ASSERT_TRUE(list->SetParamControllerAt(bezier.get(), 0));
    const ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl(nullptr));
    ASSERT_TRUE(list->SetParamControllerAt(noise.get(), 2));
    ASSERT_TRUE(object->SetParamControllerAt(list.get(), object->FindParamByPropertyName("FloatValue")));
    const std::vector<uint8_t> bytes = Stored(*scene);
    scene->ReleaseSubAnims();

    const ref_ptr<CScene> read(new CScene());
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    read->Serialize(archive);
    auto* readObject = dynamic_cast<CSceneObject*>(
        dynamic_cast<CSubScene*>(read->GetSubScene(0).get())->GetSubAnim(0).get());
    ASSERT_NE(readObject, nullptr);
    // Whole times: the noise is 0 there and the Bezier item gives its keys.
    read->SetTime(1.0, -1);
    EXPECT_FLOAT_EQ(readObject->GetFloatValue(), 10.0f);
    read->SetTime(0.5, -1);
    EXPECT_NEAR(readObject->GetFloatValue(), 5.0f + noise->GetValue(0.5), 1e-3f);
    read->ReleaseSubAnims();
}

} // namespace
