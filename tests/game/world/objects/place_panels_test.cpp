// The placed object's build and buy panels, built from the demo data's "place/GameMenus.place" into
// a map overlay, their per-frame buy button, and the hint effect running along its outline with the
// demo data's "particles/hints.pfx".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuRegistration.h"
#include "engine/sdk/base/Spline.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CGamePlaceObject;
using KXObjects::CTerraBtnPanel;
using KXObjects::SObjectRect;
using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

using CFakeApplication = WorldTest::CRecordingDataApplication;

// The files the panels and the hint take from the game screen's set.
class CPanelsData final : public KXData::CKXData {
public:
    // Delayed loading is switched off in the constructor, ahead of Load(), because SetUp builds
    // the level straight after that one call and never comes back to load more.
    explicit CPanelsData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddPlaceFile("place/GameMenus.place");
        AddGlintFile("particles/hints.pfx");
    }
};

// Each test gets a real level, shop and overlay over demo data, plus a layout made in memory. A
// test adds shop items, draws a group with House(), turns it into a game object with Make(), then
// drives the object by hand, so no frame runs unless the test asks for it.
class PlacePanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is set before anything loads, as the place and particle files are named
        // relative to it. The assert ends SetUp at once if the directory can't be used.
        m_root.emplace(fs::path(OSTREL_DEMO_DIR) / "data");
        ASSERT_TRUE(m_root->IsSet());
        Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
        // The registry is one instance for the whole process, so types registered by an earlier
        // test are still there. One type stands for each group: if it is found, the group's
        // registration is skipped instead of being run twice.
        if (registry->FindType("Ostrel::Controls::CImage") == nullptr) {
            Ostrel::Controls::RegisterControlsTypes();
        }
        // The menus layout's pictures are the game's own.
        if (registry->FindType("CMenuImage") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        }
        if (registry->FindType("KXObjects::IGameObject") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
        }
        app.graphics.SetRecording(false);
        particles.Init();
        // The particle system has to be initialised before its manager is handed on, and the
        // hand-over has to come before Load(), which reads the particle file.
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CPanelsData(&app);
        // An exception from loading becomes text here, with "(none)" for no exception, so a failed
        // load shows its message in the test output.
        const std::string error = OstrelTest::Thrown([&] { data->Load(); });
        ASSERT_EQ(error, "(none)");
        level = std::make_unique<CKXLevel>(nullptr, data.get());
        overlay = new CTerraMenuDesktop();
        overlay->Create(&controls.manager, controls.Root(), 0, 0, 3072, 2048, Ostrel::CString(),
                        Ostrel::Controls::StyleChild | Ostrel::Controls::StyleVisible, 0);
        // Overlay and level are linked both ways before any object is made, because
        // CGamePlaceObject::Init() reaches the overlay through the level when it builds its
        // panels.
        overlay->SetLevel(level.get());
        level->SetMapOverlay(overlay.get());
        layer = &layout.AddLayer("Objects");
    }
    void TearDown() override
    {
        // The order matters: objects were initialised with a raw pointer to the level, and the
        // level holds a raw pointer to the data. Users therefore go before what they use.
        objects.clear();
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    // A group at the rectangle with a view over all of it, and its buy panel's place when given.
    PlaceObject* House(const char* name, CRect rect, const char* buyMember = nullptr, CRect buyRect = {})
    {
        PlaceObject* group = layout.AddGroup(*layer, name, rect);
        layout.AddMember(group, "VIEW", rect);
        // The member name is the caller's choice, so tests can also pass "MENU_BAR" or the
        // lower-case "menu_buy" with a rectangle of its own.
        if (buyMember != nullptr) {
            layout.AddMember(group, buyMember, buyRect);
        }
        return group;
    }
    CGamePlaceObject& Make(PlaceObject* object, int32_t id, CGamePlaceObject* parent = nullptr)
    {
        const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
        // The parent must be known before Init(), since Init() decides then whose terra panel
        // takes the new panels.
        placed->SetParent(parent);
        placed->Init(level.get(), object, id);
        // The vector shares ownership, so the returned reference stays good when it grows: the
        // pointers move, the objects don't. It ends when TearDown clears the vector.
        objects.push_back(placed);
        return *placed;
    }
    // Puts an enabled item into the shop slot given by index. The slot and the object id are
    // separate numbers; the id is what ties the item to a placed object, so it has to match the
    // one passed to Make(). The shop owns the item, and the reference lets a test change it later.
    CShopBaseItem& Item(int32_t index, int32_t objectId, int32_t price)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->objectId = objectId;
        item->price = price;
        item->enabled = true;
        return level->GetShop()->SetItem(index, std::move(item));
    }
    static CTerraBuyBtn* BuyButton(const CGamePlaceObject& object)
    {
        const CTerraBtnPanel* panel = object.GetBuyPanel().panel.get();
        // Null comes back in three cases: no panel, no child with the button's id, or a child of
        // another type, as dynamic_cast passes null through.
        return panel != nullptr ? dynamic_cast<CTerraBuyBtn*>(panel->FindChildByID(CGamePlaceObject::kBuyButtonId))
                                : nullptr;
    }

    // Members are destroyed from the bottom up, so the application, whose graphics the particle
    // system refers to, has to stay above it.
    CFakeApplication app;
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    ref_ptr<CPanelsData> data;
    std::unique_ptr<CKXLevel> level;
    ControlsTest::CControlsFixture controls{1024, 768};
    ref_ptr<CTerraMenuDesktop> overlay;
    ControlsTest::CTestLayout layout;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = nullptr;
    std::vector<ref_ptr<CGamePlaceObject>> objects;
};

TEST_F(PlacePanelsTest, MenuBuyBuildsTheBuyButtonInAHiddenPanelOfTheObjectsTerraPanel)
{
    // Object id 400 links this item to the house made next, and slot 6 is what the button must
    // report. The item is added first so that it can be found while the panel is built.
    Item(6, 400, 50);
    CGamePlaceObject& house = Make(House("HOUSE_2", {100, 200, 300, 400}, "MENU_BUY", {180, 150, 220, 180}), 400);

    CTerraBtnPanel* terra = house.GetOwnTerraPanel();
    ASSERT_NE(terra, nullptr);
    EXPECT_EQ(terra->GetParent().get(), overlay.get());
    EXPECT_EQ(terra->GetID(), 400);
    EXPECT_EQ(terra->GetText(), Ostrel::CString("HOUSE_2"));
    EXPECT_FALSE(terra->HasStyle(Ostrel::Controls::StyleVisible));

    const KXObjects::SMenuPanelRecord& buy = house.GetBuyPanel();
    ASSERT_NE(buy.panel, nullptr);
    EXPECT_EQ(buy.panel->GetParent().get(), terra);
    EXPECT_EQ(buy.panel->GetOwner(), &house);
    EXPECT_EQ(buy.controlId, buy.panel->GetID());
    EXPECT_FALSE(buy.panel->HasStyle(Ostrel::Controls::StyleVisible));
    CTerraBuyBtn* button = BuyButton(house);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetShopItemIndex(), 6);
    // The panel fits its button at the member's corner, in map coordinates; the bounds take it in.
    const CRect buttonRect = button->GetWindowRect();
    // Right and bottom come from the button's real size, not from the member's 220 and 180; the
    // member gives the corner alone.
    EXPECT_EQ(buy.rect, (SObjectRect{180, 150, 180 + buttonRect.Width(), 150 + buttonRect.Height()}));
    // The object's top is 200 and the panel's is 150, so the union starts at 150. The other three
    // edges stay the object's own as long as the button is no wider than 120 and no taller than
    // 250.
    EXPECT_EQ(house.GetBounds(), (SObjectRect{100, 150, 300, 400}));
    EXPECT_EQ(house.GetBarPanel().panel, nullptr);
}

TEST_F(PlacePanelsTest, TheBuyButtonFollowsTheItemTheMoneyAndTheTechPointsEveryFrame)
{
    CShopBaseItem& item = Item(6, 400, 50);
    item.techPrice = 3;
    CGamePlaceObject& house = Make(House("HOUSE_2", {100, 200, 300, 400}, "MENU_BUY", {180, 150, 220, 180}), 400);
    // The object itself is hidden, so that IsDrawnWhileHidden() below depends on the buy panel.
    house.SetVisible(false);
    CTerraBuyBtn* button = BuyButton(house);
    ASSERT_NE(button, nullptr);
    CTerraBtnPanel* panel = house.GetBuyPanel().panel.get();

    struct SCase {
        const char* what;
        int32_t money;
        float techpoints;
        bool unlimited;
        bool mapDisable;
        bool blinks;
        bool affordable;
        bool disabled;
    };
    // Money equal to the price of 50 is enough and 49 is not; 2.5 tech points fall short of 3. The
    // last row shows that disabling on the map greys the panel out but leaves both the blink and
    // the affordable state alone.
    const SCase cases[] = {
        {"affordable", 50, 3.0f, false, false, true, true, false},
        {"no money", 49, 3.0f, false, false, false, false, false},
        {"no tech points", 80, 2.5f, false, false, false, false, false},
        {"unlimited items do not blink", 80, 5.0f, true, false, false, true, false},
        {"disabled on the map", 80, 5.0f, false, true, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        level->SetMoney(c.money);
        level->SetTechpoints(c.techpoints);
        item.unlimited = c.unlimited;
        item.mapDisable = c.mapDisable;
        // A blink left over from the row before would pass for a new one, so it is removed first.
        button->SetFlicker(nullptr);
        house.Update(0.1f, 1.0f);
        EXPECT_TRUE(panel->HasStyle(Ostrel::Controls::StyleVisible));
        EXPECT_TRUE(house.GetOwnTerraPanel()->HasStyle(Ostrel::Controls::StyleVisible));
        EXPECT_TRUE(house.IsDrawnWhileHidden());
        const ref_ptr<CMenuControlFlicker> blink = button->GetFlicker();
        EXPECT_EQ(blink != nullptr, c.blinks);
        if (blink != nullptr) {
            EXPECT_FLOAT_EQ(blink->GetPeriod(), 0.25f);
        }
        EXPECT_EQ(button->IsAffordable(), c.affordable);
        EXPECT_EQ(panel->HasStyle(Ostrel::Controls::StyleDisabled), c.disabled);
    }

    // A live blink is kept from frame to frame.
    item.mapDisable = false;
    // Money and tech points are still 80 and 5 from the last row, so the button stays affordable
    // and keeps its reason to blink.
    item.unlimited = false;
    house.Update(0.1f, 1.0f);
    // Holding a reference keeps the old blink alive, so a replacement could not turn up at the
    // same address and pass the comparison.
    const ref_ptr<CMenuControlFlicker> kept = button->GetFlicker();
    house.Update(0.1f, 1.1f);
    EXPECT_EQ(button->GetFlicker(), kept);

    // Bought: the panel hides, the object is no longer drawn while hidden, and the terra panel
    // hides with its last visible child.
    item.bought = true;
    house.Update(0.1f, 1.2f);
    EXPECT_FALSE(panel->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(house.IsDrawnWhileHidden());
    EXPECT_FALSE(house.GetOwnTerraPanel()->HasStyle(Ostrel::Controls::StyleVisible));
}

TEST_F(PlacePanelsTest, AMenuBuyMemberInAnotherCaseGetsAnEmptyPanelThatEveryFrameSkips)
{
    // A matching item and ample money are in place, so the missing button can be put down to the
    // spelling of the member's name.
    Item(6, 410, 10);
    level->SetMoney(100);
    CGamePlaceObject& shed = Make(House("SHED", {0, 0, 100, 100}, "menu_buy", {10, 10, 40, 40}), 410);
    ASSERT_NE(shed.GetBuyPanel().panel, nullptr);
    EXPECT_EQ(shed.GetBuyPanel().panel->GetChildCount(), 0);
    EXPECT_EQ(OstrelTest::Thrown([&] {
                  shed.Update(0.1f, 1.0f);
                  shed.Update(0.1f, 1.1f);
              }),
              "(none)");
    // Without a button there is no item to test, and the panel hidden at creation ends up shown
    // after the updates.
    EXPECT_TRUE(shed.GetBuyPanel().panel->HasStyle(Ostrel::Controls::StyleVisible));
}

TEST_F(PlacePanelsTest, OnlyTheFirstMenuMembersMakePanelsAndTheBarTakesItsLayer)
{
    PlaceObject* farm = House("FARM", {0, 0, 300, 300}, "MENU_BAR", {10, 10, 60, 60});
    PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
    // The state has to lie inside the farm's group and not directly in the layer, so it is made
    // with the document's factory. The cast below holds because House() made the farm as a group.
    PlaceSDK::CPlaceObject* state = document.GetFactory()->CreateGroupObject(&document);
    state->m_name = "STATE_0";
    document.GetFactory()->AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(farm->GetObject()), state);
    PlaceObject* stateView = PlaceObject::ViewOf(state);
    layout.AddMember(stateView, "VIEW", {0, 0, 300, 300});
    // This second bar sits at 100 while the farm's own sits at 10, so the left edge checked below
    // tells which of the two was used.
    layout.AddMember(stateView, "MENU_BAR", {100, 100, 150, 150});
    CGamePlaceObject& placed = Make(farm, 420);

    const KXObjects::SMenuPanelRecord& bar = placed.GetBarPanel();
    ASSERT_NE(bar.panel, nullptr);
    EXPECT_TRUE(bar.panel->HasStyle(Ostrel::Controls::StyleTransparent));
    // The build icon and the progress bar the building fills.
    ASSERT_EQ(bar.panel->GetChildCount(), 2);
    EXPECT_NE(bar.panel->FindChildByID(KXObjects::CKXBuilding::kProgressBarId), nullptr);
    EXPECT_EQ(bar.rect.left, 10);
    EXPECT_EQ(placed.GetOwnTerraPanel()->GetChildCount(), 1);
    // The nested group was taken in as a state, although its bar member added no second panel.
    EXPECT_EQ(placed.GetStates().size(), 2u);

    // "menu_layer" names the layer to build.
    PlaceObject* mill = layout.AddGroup(*layer, "MILL", {0, 0, 100, 100});
    layout.AddMember(mill, "VIEW", {0, 0, 100, 100});
    // No shop item exists for object 421, yet the named layer is still built, so the layer choice
    // does not depend on the shop.
    layout.AddMember(mill, "MENU_BAR", {0, 0, 20, 20}).String("menu_layer", "TerraBuyBtn");
    CGamePlaceObject& other = Make(mill, 421);
    ASSERT_NE(other.GetBarPanel().panel, nullptr);
    EXPECT_NE(dynamic_cast<CTerraBuyBtn*>(other.GetBarPanel().panel->GetChildAt(0).get()), nullptr);
}

TEST_F(PlacePanelsTest, AChildObjectPutsItsPanelsIntoItsParentsTerraPanel)
{
    CGamePlaceObject& parent = Make(House("HOUSE_1", {0, 0, 100, 100}), 430);
    // With no menu member the parent has no terra panel yet; initialising the child makes one on
    // the parent.
    EXPECT_EQ(parent.GetOwnTerraPanel(), nullptr);
    CGamePlaceObject& pile = Make(House("PILE", {120, 0, 160, 40}, "MENU_BUY", {120, 50, 160, 80}), 431, &parent);

    ASSERT_NE(parent.GetOwnTerraPanel(), nullptr);
    EXPECT_EQ(pile.GetOwnTerraPanel(), nullptr);
    EXPECT_EQ(pile.FindTerraPanel(), parent.GetOwnTerraPanel());
    EXPECT_EQ(pile.GetBuyPanel().panel->GetParent().get(), parent.GetOwnTerraPanel());
    EXPECT_EQ(pile.GetBuyPanel().rect.left, 120);
}

TEST_F(PlacePanelsTest, APressedButtonOpensTheBuyPopupAboveItsTopCentre)
{
    Item(8, 440, 10);
    const ref_ptr<KXMenu::CTerraShopPopupDlg> popup(new KXMenu::CTerraShopPopupDlg());
    // Created without the visible style, so the visibility check at the end proves that the press
    // showed it.
    popup->Create(&controls.manager, overlay.get(), 0, 0, 100, 60, Ostrel::CString(), Ostrel::Controls::StyleChild, 0);
    overlay->SetPopup(popup.get());
    CGamePlaceObject& plot = Make(House("PLOT", {400, 400, 500, 500}, "MENU_BUY", {420, 380, 460, 400}), 440);
    CTerraBuyBtn* button = BuyButton(plot);
    ASSERT_NE(button, nullptr);

    // The command is sent to the panel directly, with the id and the sender a press of the button
    // would give.
    EXPECT_TRUE(plot.GetBuyPanel().panel->OnCommand(CGamePlaceObject::kBuyButtonId, button));
    EXPECT_EQ(overlay->GetPopupItem(), 8);
    const CRect placed = popup->GetWindowRect();
    const CRect buttonRect = plot.GetBuyPanel().panel->GetFittedRect();
    EXPECT_EQ((placed.left + placed.right) / 2, (buttonRect.left + buttonRect.right) / 2);
    EXPECT_EQ(placed.bottom, buttonRect.top - 2);
    EXPECT_TRUE(popup->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(plot.GetBuyPanel().panel->OnLButtonUp(0, 0, 0, 0));
}

TEST_F(PlacePanelsTest, ShutdownTakesThePanelsOutOfTheOverlay)
{
    Item(6, 450, 50);
    CGamePlaceObject& house = Make(House("HOUSE_2", {100, 200, 300, 400}, "MENU_BUY", {180, 150, 220, 180}), 450);
    // Counting one child first keeps the later zero from passing on an overlay that was empty all
    // along.
    ASSERT_EQ(overlay->GetChildCount(), 1);
    house.Shutdown();
    EXPECT_EQ(overlay->GetChildCount(), 0);
    EXPECT_EQ(house.GetBuyPanel().panel, nullptr);
}

// --- The hint effect ------------------------------------------------------------------------------

// A spline outline of map points on an object of no size, so the points stay as given.
void SetOutline(PlaceObject* object, const std::vector<std::pair<float, float>>& points, bool closed)
{
    auto spline = std::make_unique<PlaceSDK::CSpline>();
    for (const auto& [x, y] : points) {
        PlaceSDK::CSplinePoint& point = spline->AppendPoint();
        // Both handles lie on the point itself, so the curve between two neighbours is a straight
        // side and lengths are easy to work out.
        point.position = point.inTangent = point.outTangent = {x, y, 0.0f};
        point.inTangentKind = point.outTangentKind = PlaceSDK::TangentFree;
    }
    spline->SetClosed(closed);
    // Sampling comes after the points and the closed flag, so that the closing side is part of the
    // samples. The spline is then moved into the object, which owns it from there on.
    spline->RebuildSamples();
    object->GetObject()->SetSplineMask(std::move(spline));
}

TEST_F(PlacePanelsTest, TheHintEffectRunsAlongItsOutlineAtFiveHundredPixelsASecond)
{
    PlaceObject* tower = House("TOWER", {0, 0, 400, 400});
    PlaceObject* twist = layout.AddMember(tower, "HINT_TWIST", {0, 0, 0, 0});
    // A closed square with sides of 200 has its centre at (100, 100) and starts along the top edge
    // from (0, 0).
    SetOutline(twist, {{0, 0}, {200, 0}, {200, 200}, {0, 200}}, true);
    CGamePlaceObject& placed = Make(tower, 460);
    ASSERT_TRUE(placed.GetHintShape().HasOutline());
    EXPECT_FLOAT_EQ(placed.GetHintCentre().x, 100.0f);

    // SetHint() sets the state and the time left; the effect itself is started by the update that
    // follows.
    placed.SetHint(true, 0.0f);
    EXPECT_FLOAT_EQ(placed.GetHintTimeLeft(), 300.0f);
    placed.Update(0.0f, 0.0f);
    ASSERT_NE(placed.GetHintEffectId(), 0);
    CKXGameGlintManager::CEffect* effect =
        level->GetGlintManager().FindEffect(static_cast<uint32_t>(placed.GetHintEffectId()));
    ASSERT_NE(effect, nullptr);
    // A quarter second is 125 pixels along the top edge.
    effect->time = 0.25f;
    // A step of zero leaves the time at 0.25, so the distance is 0.25 * 500 = 125, still within
    // the first side of 200.
    placed.UpdateHintEffect(0.0f);
    const Ostrel::Geometry::CPoint point = effect->anchor.GetStoredPoint();
    EXPECT_NEAR(point.x, 125, 1);
    EXPECT_NEAR(point.y, 0, 1);

    // Switched off, the effect goes.
    placed.SetHint(false, 0.0f);
    // Switching off needs one more update to take effect; after it the id is back to 0, which
    // means no effect.
    placed.UpdateHintEffect(0.1f);
    EXPECT_EQ(placed.GetHintEffectId(), 0);
    EXPECT_EQ(level->GetGlintManager().GetEffectCount(), 0u);
}

TEST_F(PlacePanelsTest, TheHintOutlinePulsesAboutItsCentre)
{
    PlaceObject* tower = House("TOWER", {0, 0, 400, 400});
    // The amplitude is set on the group before Make(), because Init() reads it.
    ControlsTest::CTestObject(tower, &layout.File().GetDocument()).Float("hint_zoom_amp", 0.5f);
    PlaceObject* twist = layout.AddMember(tower, "HINT_TWIST", {0, 0, 0, 0});
    SetOutline(twist, {{0, 0}, {200, 0}, {200, 200}, {0, 200}}, true);
    CGamePlaceObject& placed = Make(tower, 480);
    EXPECT_FLOAT_EQ(placed.GetHintZoomAmplitude(), 0.5f);
    // sin(1.25 t) is 1 here: the outline is half again as large about (100, 100).
    placed.SetHint(true, 1.2566371f);
    placed.UpdateHintEffect(0.0f);
    CKXGameGlintManager::CEffect* effect =
        level->GetGlintManager().FindEffect(static_cast<uint32_t>(placed.GetHintEffectId()));
    ASSERT_NE(effect, nullptr);
    // The new effect stands at the outline's start, (0, 0). Scaled by 1 + 0.5 * 1 = 1.5 about 100,
    // that gives 100 + (0 - 100) * 1.5 = -50 on both axes.
    EXPECT_NEAR(effect->anchor.GetStoredPoint().x, -50, 1);
    EXPECT_NEAR(effect->anchor.GetStoredPoint().y, -50, 1);
}

TEST_F(PlacePanelsTest, AHintOutlineWithoutLengthStartsNoEffect)
{
    PlaceObject* tower = House("TOWER", {0, 0, 400, 400});
    PlaceObject* twist = layout.AddMember(tower, "HINT_TWIST", {0, 0, 0, 0});
    // Two equal points make an outline that exists but has length 0. HasOutline() is therefore
    // true, and the length has to be checked separately before an effect may start.
    SetOutline(twist, {{50, 50}, {50, 50}}, false);
    CGamePlaceObject& placed = Make(tower, 470);
    ASSERT_TRUE(placed.GetHintShape().HasOutline());
    placed.SetHint(true, 10.0f);
    placed.UpdateHintEffect(0.1f);
    EXPECT_EQ(placed.GetHintEffectId(), 0);
    EXPECT_EQ(level->GetGlintManager().GetEffectCount(), 0u);
}

} // namespace
