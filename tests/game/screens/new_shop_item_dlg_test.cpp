// The new-item dialogs on a resource set written by the test: the picture's pop, the shop item's
// prices and building mark, the click that closes the dialog only after 0.75 s and the flight it
// launches, and what closes without a flight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/controls/ControlTypes.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/MarketControls.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/objects/FlyFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WidgetFixture.h"

namespace {

using KXMenu::CNewItemBaseDlg;
using KXMenu::CNewShopItemDlg;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector2;

// Declares the four files that the fixture writes to its scratch folder. The paths here and in
// SetUp must stay the same, and the files must be on disk before Load is called.
class CItemData final : public KXData::CKXData {
public:
    explicit CItemData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddPlaceFile("place/KXPosHelper.place");
        AddGlintFile("particles/hog_snake.pfx");
        AddSprFile("spr/game_shop.spr");
        AddSprFile("spr/game_menus.spr");
    }
};

// Builds a document in which each name gets a sprite with the same single 40 x 20 frame, cut from
// one shared sheet. The tests tell sprites apart by name and by pointer, so the equal pictures do
// not matter.
SprTool::SDocument SpriteFile(std::vector<std::string> names)
{
    SprTool::SBitmap sheet;
    sheet.image = SprTool::MakeSamplePng(40, 20, 3);
    SprTool::SPiece piece;
    piece.right = 40;
    piece.bottom = 20;
    piece.alphaKind = 2;
    SprTool::SFrame frame;
    frame.width = 40;
    frame.height = 20;
    frame.pieces = {piece};
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    for (const std::string& name : names) {
        SprTool::SSprite sprite;
        sprite.name = name;
        sprite.frames = {frame};
        document.sprites.push_back(sprite);
    }
    return document;
}

// Writes the resources, loads them, then builds a level on the data and a hidden dialog on the
// level. Tests add shop items with AddItem, hand one to the dialog with SetScriptItem and call
// Popup, which fills the child controls from that item.
class NewItemDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        // Comes before the load below, which reads the pop scene back from the place file.
        Ostrel::Scene::EnsureSceneReadingTypes();
        // Opened on the scratch folder before the load, so the relative paths in CItemData lead to
        // the files written here.
        root.emplace(folder.Path());
        OstrelTest::WriteBytes(folder / "spr/game_shop.spr", SprTool::WriteSprFile(SpriteFile({"house"})));
        OstrelTest::WriteBytes(folder / "spr/game_menus.spr",
                               SprTool::WriteSprFile(SpriteFile({"sign_money", "sign_techpoint"})));
        PfxGen::Emitter emitter;
        emitter.name = "HOGSnake";
        emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
        PfxGen::Effect effect;
        effect.emitters.push_back(emitter);
        OstrelTest::WriteBytes(folder / "particles/hog_snake.pfx", PfxGen::WriteEffect(effect));
        PlaceTool::SLayout layout;
        // The flight paths travel in the same place file as the pop scene, so one load supplies
        // both.
        PlaceTool::SLayer paths;
        paths.savedId = 1;
        paths.name = "Splines";
        paths.objects = FlyTest::ArchSplines();
        layout.layers = {paths};
        // The pop: a value from 20 % to 100 % in half a second.
        ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
        ref_ptr<Ostrel::Scene::CSceneObject> pop(new Ostrel::Scene::CSceneObject());
        // Named by the dialog's own constant, which is how the loaded scene can be found again;
        // another name would leave the picture without its zoom animation.
        pop->SetName(CNewItemBaseDlg::POP_SCENE);
        ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
        // Two keys on a straight line: halfway, at 0.25 s, the value is 60. The length set below
        // equals the time of the last key, so the scene ends at full size.
        line->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(20.0f), 0);
        line->SetValueAtTime(0.5, Ostrel::Reflection::MakeValue(100.0f), 0);
        pop->SetParamControllerAt(line.get(), 0);
        pop->SetLength(0.5);
        scene->AddSubScene(pop.get());
        OstrelTest::WriteBytes(folder / "place/KXPosHelper.place", PlaceTool::WritePlaceFile(layout, scene.get()));
        // The scene is taken apart only after it has been written; from here on the dialog works
        // with the copy loaded from the file.
        scene->DeleteAllRefs();
        scene->ReleaseSubAnims();

        app.graphics.SetRecording(false);
        app.graphics.CreateQuadVertexBuffer();
        app.graphics.CreateSpriteQueue();
        particles.Init();
        // The place files get the particle manager before Load, as the data declares a place file
        // and a particle effect together.
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CItemData(&app);
        // Thrown returns the exception's text, or "(none)" if there was none, so a failed load
        // shows its reason in the test output.
        ASSERT_EQ(OstrelTest::Thrown([&] { data->Load(); }), "(none)");
        level = std::make_unique<CKXLevel>(nullptr, data.get());

        m_dialog = new CNewShopItemDlg();
        m_dialog->CreateDialog(&manager, Root(), 200, 200, 400, 300, 11012);
        // Takes the visible bit away, so that a dialog found visible later was shown by Popup.
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        Add(new CMenuStatic(), CNewItemBaseDlg::ID_NAME, {20, 40, 380, 80});
        // Has to be this type: the price test casts the child to it to read the zoom animation and
        // the start time.
        Add(new KXMenu::CMarketReceiptImage(), CNewItemBaseDlg::ID_PICTURE, {100, 100, 200, 200});
        Add(new CMenuStatic(), CNewItemBaseDlg::ID_TITLE, {20, 0, 380, 40});
        // The three labels share one rectangle. The tests look at their visibility and values, not
        // at their layout.
        for (const int32_t id : {CNewItemBaseDlg::ID_PRICE, CNewItemBaseDlg::ID_MONEY, CNewItemBaseDlg::ID_TECHPOINTS}) {
            Add(new CMenuMoneyBaseStaticInt(), id, {20, 220, 120, 250});
        }
        Add(new CMenuStatic(), CNewItemBaseDlg::ID_BUILDING_MARK, {20, 260, 380, 290});
        m_dialog->SetLevel(level.get());
        m_dialog->SetData(data.get());
    }
    void TearDown() override
    {
        // The dialog goes first because it was given both the level and the data; the level goes
        // before the data it was built on. The graphics object outlives them and drops its file
        // managers last.
        m_dialog->Destroy();
        m_dialog.reset();
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    void Add(Ostrel::Controls::CBaseControl* control, int32_t id, Ostrel::Controls::CRect rect)
    {
        // Create wants a position and a size, so the edges are converted: {20, 40, 380, 80}
        // becomes 360 x 40 at (20, 40).
        control->Create(&manager, m_dialog.get(), rect.left, rect.top, rect.Width(), rect.Height(), "",
                        Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild, id);
    }
    CShopBaseItem& AddItem(int32_t id, int32_t price, int32_t techPrice, const char* sprite = "house")
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->id = id;
        item->name = "House";
        item->sprite = sprite;
        item->price = price;
        item->techPrice = techPrice;
        // Taken before the move. Moving the pointer into the shop leaves the item where it is, so
        // the reference stays good for as long as the shop keeps the item, and a test can go on
        // changing it.
        CShopBaseItem& added = *item;
        level->GetShop()->SetItem(id, std::move(item));
        return added;
    }
    bool Visible(int32_t id) const
    {
        // Reads the child's own style bit, whatever the state of the dialog around it. An id
        // without a child throws.
        return m_dialog->GetChildByID(id)->HasStyle(Ostrel::Controls::StyleVisible);
    }
    const CMenuMoneyBaseStaticInt& Price(int32_t id) const
    {
        // The cast is not checked, so the id must be that of one of the three money labels.
        return *dynamic_cast<CMenuMoneyBaseStaticInt*>(m_dialog->GetChildByID(id));
    }
    bool Shown() const { return m_dialog->HasStyle(Ostrel::Controls::StyleVisible); }
    // Presses every 0.2 s until the dialog closes; the seconds it was up.
    float ClickAway()
    {
        float up = 0.0f;
        // Each round presses and then steps 0.05 s, so the result is exact to one step. The 5 s
        // limit ends the loop when no press closes the dialog.
        while (Shown() && up < 5.0f) {
            m_dialog->OnLButtonDown(0, 0, 0, 0);
            Step(0.05f);
            up += 0.05f;
        }
        return up;
    }

    OstrelTest::CScratchFolder folder;
    std::optional<OstrelTest::CFileSystemRoot> root;
    FlyTest::CGraphicsApplication app;
    // Built on the application's graphics, so it must stay declared after app.
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    ref_ptr<CItemData> data;
    std::unique_ptr<CKXLevel> level;
    ref_ptr<CNewShopItemDlg> m_dialog;
};

TEST(NewItemDlgRulesTest, TheFlightBendsAQuarterAcrossAndThreeQuartersDown)
{
    // Across: 100 + 800 / 4 = 300. Down: 500 - 400 * 3 / 4 = 200.
    const CVector2 control = CNewItemBaseDlg::ControlPoint({100.0f, 500.0f}, {900.0f, 100.0f});
    EXPECT_FLOAT_EQ(control.x, 300.0f);
    EXPECT_FLOAT_EQ(control.y, 200.0f);
}

TEST(NewItemDlgRulesTest, TheBuildingMarkStandsForFiftyItems)
{
    EXPECT_TRUE(CNewShopItemDlg::HasBuildingMark(EShopItems::SHOP_HOUSE_1));
    EXPECT_TRUE(CNewShopItemDlg::HasBuildingMark(EShopItems::SHOP_MARKET_UP_4));
    EXPECT_FALSE(CNewShopItemDlg::HasBuildingMark(EShopItems::SHOP_MARKET_UP_5));
    EXPECT_FALSE(CNewShopItemDlg::HasBuildingMark(EShopItems::SHOP_GRADKA_1));
    EXPECT_FALSE(CNewShopItemDlg::HasBuildingMark(EShopItems::SHOP_WEAVER));
    int marked = 0;
    // Starts below zero and includes MAX_COUNT itself, so the total also covers ids at and beyond
    // the ends of the enum.
    for (int32_t item = -1; item <= EShopItems::MAX_COUNT; ++item) {
        marked += CNewShopItemDlg::HasBuildingMark(item) ? 1 : 0;
    }
    EXPECT_EQ(marked, 50);
}

TEST_F(NewItemDlgTest, ThePriceShowsOneMoneyLabelOrMoneyAndTechPointsWithTheirSigns)
{
    AddItem(EShopItems::SHOP_HOUSE_2, 300, 0);
    // The item must be set before Popup, because showing the dialog is what picks the labels and
    // fills them.
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    m_dialog->Popup(21);
    EXPECT_TRUE(Visible(CNewItemBaseDlg::ID_PRICE));
    EXPECT_FALSE(Visible(CNewItemBaseDlg::ID_MONEY));
    EXPECT_FALSE(Visible(CNewItemBaseDlg::ID_TECHPOINTS));
    EXPECT_EQ(Price(CNewItemBaseDlg::ID_PRICE).GetValue(), 300);
    // Compares sprite pointers: the label must hold the very sprite of the loaded menu file.
    EXPECT_EQ(Price(CNewItemBaseDlg::ID_PRICE).GetSign(), data->GetSprFile("spr/game_menus.spr")->GetSprite("sign_money", true));
    EXPECT_TRUE(Visible(CNewItemBaseDlg::ID_BUILDING_MARK));
    ASSERT_NE(m_dialog->GetItemSprite(), nullptr);
    EXPECT_EQ(m_dialog->GetChildByID(CNewItemBaseDlg::ID_PICTURE)->GetSprite(), m_dialog->GetItemSprite());
    // The picture pops from the start of the scene.
    const auto* picture = dynamic_cast<KXMenu::CMarketReceiptImage*>(m_dialog->GetChildByID(CNewItemBaseDlg::ID_PICTURE));
    EXPECT_NE(picture->GetZoomAnimation(), nullptr);
    EXPECT_FLOAT_EQ(picture->GetStartTime(), -1.0f);
    m_dialog->Hide();

    // A tech price above zero switches to the pair of labels. The dialog is reused on purpose: the
    // single price and the building mark were visible a moment ago, so this showing has to hide
    // them.
    AddItem(EShopItems::SHOP_WEAVER, 120, 15);
    m_dialog->SetScriptItem({EShopItems::SHOP_WEAVER, nullptr, {}});
    m_dialog->Popup(21);
    EXPECT_FALSE(Visible(CNewItemBaseDlg::ID_PRICE));
    EXPECT_TRUE(Visible(CNewItemBaseDlg::ID_MONEY));
    EXPECT_TRUE(Visible(CNewItemBaseDlg::ID_TECHPOINTS));
    EXPECT_EQ(Price(CNewItemBaseDlg::ID_MONEY).GetValue(), 120);
    EXPECT_EQ(Price(CNewItemBaseDlg::ID_TECHPOINTS).GetValue(), 15);
    EXPECT_EQ(Price(CNewItemBaseDlg::ID_TECHPOINTS).GetSign(),
              data->GetSprFile("spr/game_menus.spr")->GetSprite("sign_techpoint", true));
    EXPECT_FALSE(Visible(CNewItemBaseDlg::ID_BUILDING_MARK));
}

TEST_F(NewItemDlgTest, ALateClickFliesThePictureToTheItemsObjectOnTheMap)
{
    CShopBaseItem& item = AddItem(EShopItems::SHOP_HOUSE_2, 300, 0);
    ref_ptr<KXObjects::IGameObject> house(new KXObjects::IGameObject(nullptr));
    house->SetBounds({1000, 400, 1200, 600});
    // The same number goes into the item's objectId below; that match is what leads from the shop
    // item to the object on the map.
    house->SetId(7001);
    level->AddObject(house);
    item.objectId = 7001;
    // Puts the middle of the house, (1100, 500), at 300 across and 200 down from the camera.
    level->SetCameraPosition(800.0f, 300.0f);
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    m_dialog->Popup(21);
    const float up = ClickAway();
    EXPECT_FALSE(Shown());
    EXPECT_GE(up, CNewItemBaseDlg::CLICK_AFTER_SECONDS);
    // The limit is two steps wide: 0.75 s is 15 steps of 0.05 s, and the float sum may need one
    // more to reach it.
    EXPECT_LT(up, CNewItemBaseDlg::CLICK_AFTER_SECONDS + 0.1f);
    EXPECT_TRUE(m_dialog->IsClosedByClick());
    // Every round of ClickAway pressed, yet only the press that closed the dialog may launch a
    // flight.
    ASSERT_EQ(level->GetFlyerCount(), 1u);
}

TEST_F(NewItemDlgTest, WithoutAClickOrWithoutAnObjectNothingFlies)
{
    AddItem(EShopItems::SHOP_HOUSE_2, 300, 0);
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    // The desktop's hide launches nothing.
    m_dialog->Popup(21);
    // Past the 0.75 s after which a click would count, so the missing flight is due to Hide and
    // not to an early close.
    Step(1.0f);
    m_dialog->Hide();
    EXPECT_FALSE(m_dialog->IsClosedByClick());
    // A click on an item whose object is gone closes it all the same.
    m_dialog->Popup(21);
    ClickAway();
    EXPECT_FALSE(Shown());
    // Covers both closings above, as the level is the same one: neither Hide nor a click without
    // an object may add a flyer.
    EXPECT_EQ(level->GetFlyerCount(), 0u);
}

TEST_F(NewItemDlgTest, AShopPictureThatIsMissingIsReportedAndShowsNoPicture)
{
    // The shop sprite file holds only "house", so this look-up fails.
    AddItem(EShopItems::SHOP_HOUSE_2, 300, 0, "no_such_picture");
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    // Must exist before Popup, which writes the warning while it shows the dialog.
    OstrelTest::CLogCapture log;
    m_dialog->Popup(21);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(m_dialog->GetItemSprite(), nullptr);
    EXPECT_NE(log.Text().find("CNewShopItemDlg::OnShow() : WARNING: Sprite 'no_such_picture' not found"),
              std::string::npos);
}

TEST_F(NewItemDlgTest, MissingChildrenAndAMissingPopFailWithTheirLookUps)
{
    m_dialog->GetChildByID(CNewItemBaseDlg::ID_PRICE)->Destroy();
    // The exception leaves Popup and names the id it looked for, here that of the destroyed price
    // label.
    EXPECT_EQ(OstrelTest::Thrown([&] { m_dialog->Popup(21); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '2003'");
    // Popup was cut short by the exception, so the visible bit is cleared by hand before the
    // second dialog is tried.
    m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);

    // This dialog gets no children at all, so the id in the message is the first one its showing
    // asks for.
    ref_ptr<KXMenu::CNewInterierItemDlg> interior(new KXMenu::CNewInterierItemDlg());
    interior->CreateDialog(&manager, Root(), 0, 0, 100, 100, 11013);
    interior->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    interior->SetLevel(level.get());
    EXPECT_EQ(OstrelTest::Thrown([&] { interior->Popup(22); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '2001'");
    // TearDown knows only m_dialog, so this one is destroyed here, while its parent and the level
    // still exist.
    interior->Destroy();
}

} // namespace
