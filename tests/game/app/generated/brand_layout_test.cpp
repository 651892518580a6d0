/*
 * Loads the demo data's splash layout into a graphics object with recording off and checks that it
 * is bound to class t201 without a warning. It then animates "splash_1" and reads the result
 * straight from the placed picture. The class switch is on only during the load, so the later
 * animation also shows that the assignment outlasts the switch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/SceneGeneratedClass.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "tests/engine/place/animated/AnimatedTestSupport.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::ref_ptr;
using namespace Ostrel::Graphics::PlaceFile;

// The splash's layout as the build's data set holds it, loaded through the renderer's place-file
// manager with generated classes on, as the game loads it.
TEST(DemoBrandLayout, LoadsWithTheSplashClassAndPlaysItsFirstAnimation)
{
    // Types and generated classes must be registered before the load, which looks the class up by
    // the layout's name.
    AnimatedTest::EnsureTypes();
    Ostrel::Reflection::RunStartupRegistrations(__SceneGeneratedCode::GetGeneratedSceneClassRegistrations());
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(root.IsSet());
    auto graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
    graphics->SetRecording(false);
    ref_ptr<CPlaceFileManager> manager = GetPlaceFileManager(*graphics);
    ref_ptr<CPlaceFile> file;
    {
        OstrelTest::CLogCapture log;
        SetGeneratedClassesEnabled(true);
        file = manager->LoadPlaceFile("place/brand.place", false);
        SetGeneratedClassesEnabled(false);
        EXPECT_EQ(log.Count("Assigning generated class for 'place/brand.place' : OK"), 1);
        EXPECT_EQ(log.Count("WARNING: "), 0);
    }
    EXPECT_EQ(file->GetGeneratedClass(), &__SceneGeneratedCode::t201::GetInstance());

    // The first picture shows for its animation's length less one second, moving in meanwhile.
    EXPECT_EQ(Ostrel::Scene::CScene::GetSubSceneDuration(file->GetScene().get(), "splash_1") - 1.0, 2.5);
    PlaceSDK::CPlaceObject* picture = file->GetLayer("splash_1")->GetObject("splash_1")->GetObject();
    EXPECT_EQ(picture->GetRect().m_scaleX, 1.0f);
    // With a duration of 3.5 the picture shows for 2.5, so time 2.0 falls while it is still on
    // show.
    EXPECT_TRUE(file->Animate("splash_1", 2.0));
    EXPECT_GT(picture->GetRect().m_scaleX, 1.0f);
    EXPECT_EQ(picture->GetRect().m_scaleX, picture->GetRect().m_scaleY);
    // The top byte of the colour is at its maximum by then.
    EXPECT_EQ(picture->m_color >> 24, 255u);

    // The file goes before its manager, and the graphics lets go of its own managers last.
    file = nullptr;
    manager = nullptr;
    graphics->SetFileManagers(nullptr, nullptr, nullptr);
}

} // namespace
