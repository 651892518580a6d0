// The game screen part on a real controls manager, with its resource set over a data folder of the
// test's own (the two menu layouts the game desktop builds its dialogs from): the four loader
// items, Activate's fallback (which loads the level too), drawing under the render offset, the
// overlay, the desktop's visibility, Deactivate and a rebuild, and a missing menus layout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/menu/MenuRegistration.h"
#include "game/screens/KXGameDialogs.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/DataTestApplication.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/app/GameMenusLayouts.h"
#include "tests/game/world/level/RecordingLevel.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoLayouts.h"

namespace {

using Calls = std::vector<std::string>;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::StyleVisible;

using OstrelTest::Thrown;

// The menu layouts with plain dialogs where the desktop's own test names level-keeping classes.
std::vector<DemoData::SLayoutFile> MenuLayouts()
{
    return {GameMenusTest::GameMenus("", 0, "CMenuDialog", "CMenuDialog"), GameMenusTest::CommonMenus()};
}

using CTestApplication = ScreenTest::CDataTestApplication;

// The game's set as far as the desktop needs it: the two menu layouts (or the common one only).
class CGamePartMenusSet final : public KXData::CKXData {
public:
    CGamePartMenusSet(KXData::IDataApplication* application, bool withMenus) : CKXData(application), m_withMenus(withMenus)
    {
        SetDelayed(false);
    }
    void DeclareResources() override
    {
        if (m_withMenus) {
            AddPlaceFile(CKXGameDesktop::MENUS_PLACE_FILE);
        }
        AddPlaceFile(CKXGameDesktop::COMMON_PLACE_FILE);
    }

private:
    bool m_withMenus;
};

// The game part over the test's renderer, controls manager and set.
class CTestGamePart final : public CKXGamePart {
public:
    CTestGamePart(LevelDouble::SLevelRecord& levelRecord, KXData::IDataApplication& application,
                  Ostrel::Graphics::CGraphics& graphics, Ostrel::Controls::CControlsManager& manager)
        : CKXGamePart(nullptr), m_levelRecord(levelRecord), m_application(application), m_graphics(graphics),
          m_manager(manager)
    {
    }

    int activeChanges = 0;
    bool withMenus = true;

    void OnActiveChanged(bool active) override
    {
        ++activeChanges;
        CKXGamePart::OnActiveChanged(active);
    }

protected:
    ref_ptr<KXData::CKXData> MakeGameData() override
    {
        return ref_ptr<KXData::CKXData>(new CGamePartMenusSet(&m_application, withMenus));
    }
    Ostrel::Graphics::CGraphics* GetGraphics() const override { return &m_graphics; }
    Ostrel::Controls::CControlsManager* GetControlsManager() const override { return &m_manager; }
    ref_ptr<CBaseControl> GetParentDesktop() const override { return m_manager.GetRootDesktop(); }
    std::unique_ptr<CKXLevel> MakeLevel(KXData::CKXData* data, SRenderOffset* renderOffset) override
    {
        return std::make_unique<LevelDouble::CRecordingLevel>(m_levelRecord, GetEngine(), data, renderOffset);
    }

private:
    LevelDouble::SLevelRecord& m_levelRecord;
    KXData::IDataApplication& m_application;
    Ostrel::Graphics::CGraphics& m_graphics;
    Ostrel::Controls::CControlsManager& m_manager;
};

class GamePartTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    GamePartTest() : CControlsFixture(1024, 768) {}

    void SetUp() override
    {
        CSprFolderTest::SetUp();
        static const bool registered = [] {
            Ostrel::Controls::RegisterControlsTypes();
            if (Ostrel::Reflection::CReflection::Instance()->FindType("CMenuDialog") == nullptr) {
                Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            }
            if (Ostrel::Reflection::CReflection::Instance()->FindType(KXMenu::CTerraShopPopupDlg::kClassName) == nullptr) {
                Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetShopControlRegistrations());
            }
            // The hint dialog and its balloon are the screens' classes.
            if (Ostrel::Reflection::CReflection::Instance()->FindType("KXMenu::CHintMenuDlg") == nullptr) {
                Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
            }
            return true;
        }();
        (void)registered;
        for (const DemoData::SLayoutFile& layout : MenuLayouts()) {
            WriteFile(layout.name, DemoData::WritePlaceFile(layout, {}));
        }
        // Making the level reads the game's define file, which checks the sound bank's ids.
        const std::string defines = DemoData::MakeGlobalXml();
        WriteFile("xml/global.xml", SprTool::CBytes(defines.begin(), defines.end()));
        const std::string sounds = "<sounds><parts><game><sample id=\"MONEY_ADD\"/></game></parts></sounds>";
        WriteFile("xml/sounds.xml", SprTool::CBytes(sounds.begin(), sounds.end()));
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        application.emplace(*m_graphics);
        part = new CTestGamePart(levelRecord, *application, *m_graphics, manager);
    }
    void TearDown() override
    {
        part = nullptr;
        CSprFolderTest::TearDown();
    }

    // The loader the part hands to the loading screen, run item by item as the loading loop does.
    void RunLoader()
    {
        std::vector<ref_ptr<Ostrel::IDelayedLoader>> loaders;
        part->AddDelayedLoaders(loaders);
        ASSERT_EQ(loaders.size(), 1u);
        ASSERT_EQ(loaders[0]->GetCount(), 4);
        const OstrelTest::CLogCapture quiet;
        for (int index = 0; index < loaders[0]->GetCount(); ++index) {
            loaders[0]->LoadItem(index);
        }
    }

    bool DesktopVisible() const { return part->GetGameDesktop()->HasStyle(StyleVisible); }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    std::optional<CTestApplication> application;
    LevelDouble::SLevelRecord levelRecord;
    ref_ptr<CTestGamePart> part;
};

TEST_F(GamePartTest, TheLoaderBuildsTheLevelThenRunsItsThreeLoadStepsAndIgnoresOtherItems)
{
    part->CreateData();
    ASSERT_NE(part->GetData(), nullptr);
    std::vector<ref_ptr<Ostrel::IDelayedLoader>> loaders;
    part->AddDelayedLoaders(loaders);
    ASSERT_EQ(loaders.size(), 1u);
    ref_ptr<Ostrel::IDelayedLoader> loader = loaders[0];
    EXPECT_EQ(loader->GetCount(), 4);

    // Before the level exists the load steps have nothing to load.
    for (const int index : {-1, 1, 4, 100}) {
        loader->LoadItem(index);
    }
    EXPECT_EQ(part->GetLevel(), nullptr);
    EXPECT_TRUE(levelRecord.calls.empty());

    {
        const OstrelTest::CLogCapture quiet;
        loader->LoadItem(0);
    }
    CKXLevel* level = part->GetLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(part->GetGameDesktop(), nullptr);
    EXPECT_NE(part->GetMenusLayout(), nullptr);
    EXPECT_EQ(level->GetDesktop(), part->GetGameDesktop().get());
    EXPECT_EQ(part->GetGameDesktop()->GetLevel(), level);
    EXPECT_EQ(part->GetGameDesktop()->GetParent(), Root());
    EXPECT_EQ(&level->GetRenderOffset(), &part->GetRenderOffset());
    EXPECT_EQ(part->GetGameDesktop()->GetMenuStates(), (std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE}));

    for (const int index : {1, 2, 3, -1, 4}) {
        loader->LoadItem(index);
    }
    EXPECT_EQ(levelRecord.calls, (Calls{"Load 0", "Load 1", "Load 2"}));
    EXPECT_EQ(part->GetLevel(), level);
}

TEST_F(GamePartTest, ActivateAfterTheLoaderOnlyShowsTheDesktopAndBecomesActiveOnce)
{
    part->CreateData();
    RunLoader();
    CKXLevel* level = part->GetLevel();
    const ref_ptr<CKXGameDesktop> desktop = part->GetGameDesktop();
    desktop->Hide();
    part->Activate();
    part->Activate();
    EXPECT_EQ(part->GetLevel(), level);
    EXPECT_EQ(part->GetGameDesktop(), desktop);
    EXPECT_TRUE(DesktopVisible());
    EXPECT_TRUE(part->IsActive());
    EXPECT_EQ(part->activeChanges, 1);
    EXPECT_EQ(levelRecord.calls, (Calls{"Load 0", "Load 1", "Load 2"}));
}

// Without a loading loop Activate makes the set and the level itself, and loads the level too, so
// that the game the engine starts next runs on a loaded level.
TEST_F(GamePartTest, ActivateWithoutALoadingLoopBuildsAndLoadsTheLevel)
{
    {
        const OstrelTest::CLogCapture quiet;
        part->Activate();
    }
    ASSERT_NE(part->GetData(), nullptr);
    ASSERT_NE(part->GetLevel(), nullptr);
    EXPECT_TRUE(DesktopVisible());
    EXPECT_EQ(part->activeChanges, 1);
    part->StartNewGame();
    EXPECT_EQ(levelRecord.calls, (Calls{"Load 0", "Load 1", "Load 2", "StartNewGame"}));
    // The pattern table was filled after the define file: the garden beds found their crops' skills.
    EXPECT_EQ(CPatternRegistry::Instance().GetEntry(62)->skill, 10);
    EXPECT_EQ(CPatternRegistry::Instance().GetEntry(65)->skill, 7);
    EXPECT_EQ(CPatternRegistry::Instance().GetEntry(127)->workFlag, 1);

    // Deactivate frees level, desktop, patterns and set; Activate builds them all again.
    CPatternRegistry::Instance().GetEntry(5)->id = 5;
    const ref_ptr<CKXGameDesktop> old = part->GetGameDesktop();
    part->Deactivate();
    EXPECT_EQ(part->GetLevel(), nullptr);
    EXPECT_EQ(part->GetGameDesktop(), nullptr);
    EXPECT_EQ(part->GetData(), nullptr);
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(CPatternRegistry::Instance().GetEntry(5)->id, 0);
    EXPECT_TRUE(part->IsActive());
    EXPECT_EQ(levelRecord.calls.back(), "~CKXLevel");
    EXPECT_EQ(levelRecord.calls.end()[-2], "SaveGame");
    part->Deactivate();

    {
        const OstrelTest::CLogCapture quiet;
        part->Activate();
    }
    EXPECT_NE(part->GetLevel(), nullptr);
    EXPECT_NE(part->GetGameDesktop(), old);
    EXPECT_EQ(part->activeChanges, 1);
}

TEST_F(GamePartTest, RenderShiftsTheLevelByTheRenderOffsetAndRestoresTheTransform)
{
    part->CreateData();
    RunLoader();
    Ostrel::CMatrix23 base;
    base.m[0][0] = 2.0f;
    base.m[1][1] = 2.0f;
    base.m[0][2] = 10.0f;
    base.m[1][2] = 20.0f;
    m_graphics->SetTransform(base);

    struct SCase {
        float x, y;
    };
    for (const SCase offset : {SCase{0.0f, 0.0f}, SCase{3.0f, -2.0f}}) {
        part->GetRenderOffset() = {offset.x, offset.y};
        part->Render();
        ASSERT_TRUE(levelRecord.renderTransform.has_value());
        const Ostrel::CMatrix23& drawn = *levelRecord.renderTransform;
        EXPECT_EQ(drawn.m[0][0], 2.0f);
        EXPECT_EQ(drawn.m[0][2], 10.0f + offset.x);
        EXPECT_EQ(drawn.m[1][2], 20.0f + offset.y);
        // The objects' overlays follow the level's drawing under the same shift.
        ASSERT_TRUE(levelRecord.overlayTransform.has_value());
        EXPECT_EQ(levelRecord.overlayTransform->m[0][2], 10.0f + offset.x);
        EXPECT_EQ(levelRecord.overlayTransform->m[1][2], 20.0f + offset.y);
        EXPECT_EQ(m_graphics->GetTransform().m[0][2], 10.0f);
        EXPECT_EQ(m_graphics->GetTransform().m[1][2], 20.0f);
    }
    EXPECT_EQ(levelRecord.overlayPasses, 2);
}

TEST_F(GamePartTest, TheOverlayUpdatesAndWindowEventsReachTheLevel)
{
    part->CreateData();
    RunLoader();
    CKXLevel& level = *part->GetLevel();
    level.SetMouseMovement(4, 5);

    EXPECT_TRUE(part->Update(0.25f, 1.0f));
    EXPECT_EQ(levelRecord.updates, 1);
    part->OnMouseEnter();
    EXPECT_EQ(level.GetMouseMoveX(), 0);
    EXPECT_EQ(level.GetMouseMoveY(), 0);
    part->OnResize(1280, 800);
    EXPECT_EQ(levelRecord.resizeWidth, 1280);
    part->OnSuspend();
    EXPECT_EQ(levelRecord.calls.back(), "SaveGame");

    // The flash covers the window over the level's overlay.
    m_graphics->EditDisplayMode().displayWidth = 1024;
    m_graphics->EditDisplayMode().displayHeight = 768;
    m_graphics->CreateQuadVertexBuffer();
    m_graphics->CreateSpriteQueue();
    m_graphics->SetRecording(true);
    part->RenderOverlay();
    EXPECT_EQ(levelRecord.overlayRenders, 1);
    EXPECT_TRUE(m_graphics->GetDraws().empty());
    level.GetRain().StartThunder();
    part->RenderOverlay();
    EXPECT_EQ(m_graphics->GetDraws().size(), 1u);

    // The engine's activity and visibility switches show and hide the desktop.
    for (const bool visible : {false, true}) {
        part->OnVisibleChanged(visible);
        EXPECT_EQ(DesktopVisible(), visible);
        part->OnActiveChanged(!visible);
        EXPECT_EQ(DesktopVisible(), !visible);
    }
}

TEST_F(GamePartTest, AMissingMenusLayoutStopsTheLevelBeforeAnythingIsMade)
{
    EXPECT_EQ(Thrown([&] { part->CreateLevel(); }), "The game screen has no resource set to build its level from");
    part->withMenus = false;
    part->CreateData();
    EXPECT_EQ(Thrown([&] { part->CreateLevel(); }), "Couldn't find place file 'place/GameMenus.place'");
    EXPECT_EQ(part->GetLevel(), nullptr);
    EXPECT_EQ(part->GetGameDesktop(), nullptr);
    EXPECT_EQ(part->GetMenusLayout(), nullptr);
}

} // namespace
