// The level's shop purchases: the prices, the placement by item (the telephone's call, chickens,
// cows, vases, villagers, interior items, map objects), what counts as bought, the per-frame limits
// and the telegrams the level handles itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CTelegram;
using KXObjects::CUserData;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// A vase that remembers where the level put it: the plain placed object does not move.
class CTestVase final : public KXObjects::CGamePlaceObject {
public:
    void SetPosition(float x, float y) override
    {
        // The base class's move is not called, so these fields are the one record of where the
        // level put the vase. The separate flag is needed because (0, 0) is also the starting
        // value of the coordinates.
        placedX = x;
        placedY = y;
        placed = true;
    }
    float placedX = 0.0f;
    float placedY = 0.0f;
    bool placed = false;
};

// The name given here must match the text of the "class" value that SetUp writes into the layout,
// because the level finds the vase's type by that name. The base and the default constructor are
// registered too, so that an object made by name can be handled as an IGameObject.
void RegisterTestVase()
{
    using namespace Ostrel::Reflection;
    InitClass<CTestVase>("ShopTest::CTestVase");
    RegisterBase<CTestVase, IGameObject>();
    AddDefaultConstructor<CTestVase>();
}

// The desktop's menu-state stack as the level sees it.
class CRecordingStack final : public KXMenu::IMenuStateStack {
public:
    // Returning true tells the level that the state was accepted. The vector keeps the states in
    // order, so a test can check both which screen was opened and that no other one followed.
    bool SetMenuState(int32_t state, bool apply) override
    {
        states.push_back(state);
        applied = apply;
        return true;
    }
    bool IsInputBlocked() override { return blocked; }

    std::vector<int32_t> states;
    bool applied = false;
    bool blocked = false;
};

// Each test gets a freshly loaded level with 1000 coins, no tech points and an empty shop to be
// filled through AddItem. The level gets plain pointers to the map and the recording stack, so
// both must outlive its use of them.
class ShopPurchasesTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
        // SetUp runs before every test, but the reflection registry outlives a single test. The
        // static initializer runs its lambda once per process, so the vase class is not registered
        // twice.
        static const bool registered = [] {
            RegisterTestVase();
            return true;
        }();
        (void)registered;
        std::vector<PlaceTool::SObject> vases;
        // Seven layout objects, VAZON_1 to VAZON_7, take ids 20 to 26 and stand 40 units apart,
        // from x = 100 to x = 340. These positions lie far from the vase place at (1000, 1000), so
        // a vase left at its layout position would be noticed.
        for (int32_t kind = 0; kind < 7; ++kind) {
            const std::string name = "VAZON_" + std::to_string(kind + 1);
            PlaceTool::SObject vase = GeoTest::Box(name.c_str(), 20 + static_cast<uint32_t>(kind),
                                                   100.0f + 40.0f * static_cast<float>(kind), 100, 32, 32);
            PlaceTool::SValue className;
            // The value refers to its definition by number: 1001 has to be the id listed in the
            // layout's definitions below, and the name and type 0 agree with that entry as well.
            className.definitionId = 1001;
            className.name = "class";
            className.typeName = "String";
            className.type = 0;
            className.text = "ShopTest::CTestVase";
            vase.values.values = {className};
            vases.push_back(vase);
        }
        PlaceTool::SLayout layout;
        layout.definitions = {{1001, "class", 0}};
        // The box in VazonDecorPlaces is the single place where bought vases may land. The layers
        // without objects are still present by name, and the purchasable vases themselves sit in
        // Objects.
        layout.layers = {GeoTest::Layer(1, "Block", {}),
                      GeoTest::Layer(2, "VazonDecorPlaces", {GeoTest::Box("vases", 7, 1000, 1000, 100, 100)}),
                      GeoTest::Layer(3, "WormsAppear", {}),
                      GeoTest::Layer(4, "Terra", {GeoTest::Box("terra", 8, 1536, 1024, 3072, 2048)}),
                      GeoTest::Layer(5, "Waterfall", {}), GeoTest::Layer(6, "AfterAllRender", {}),
                      GeoTest::Layer(7, "Helper",
                                     {GeoTest::Box("StartCameraPosition", 9, 1536, 1024, 1, 1),
                                      GeoTest::Outline("NewGameUnitPlaces", 10, {{2000, 1500}}, false)}),
                      GeoTest::Layer(8, "Objects", vases), GeoTest::Layer(9, "HintObjects", {})};
        OstrelTest::WriteBytes(m_folder / "LevelMap.place", PlaceTool::WritePlaceFile(layout));
        // m_loaded owns the loaded file, while m_map is only a borrowed pointer used to give the
        // level its map, and to give it back after a test has swapped it.
        m_loaded.push_back(m_manager->LoadPlaceFile("LevelMap.place", false));
        m_map = m_loaded.back().get();
        m_level = std::make_unique<CKXLevel>(nullptr, nullptr);
        // The map must be set before the load steps, and the steps run in order, 0 and then 1.
        // Money and tech points are set after loading, so the tests start from known sums whatever
        // loading does to them.
        m_level->SetLevelMap(m_map);
        m_level->Load(0);
        m_level->Load(1);
        m_level->SetMenuStateStack(&m_stack);
        m_level->SetMoney(1000);
        m_level->SetTechpoints(0.0f);
    }

    void TearDown() override
    {
        // The level goes first, while the map it points to and the base fixture's managers still
        // exist.
        m_level.reset();
        GeoTest::CGeoPlaceTest::TearDown();
    }

    // The returned reference is to the record held by the shop, so a test can change its fields
    // after adding it and read its flags after a purchase. Adding to the same index again puts a
    // new record there, so take the new reference and drop the old one.
    CShopBaseItem& AddItem(int32_t index, int32_t price, int32_t techPrice = 0, bool unlimited = false)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->price = price;
        item->techPrice = techPrice;
        item->unlimited = unlimited;
        item->enabled = true;
        return m_level->GetShop()->SetItem(index, std::move(item));
    }

    std::vector<ref_ptr<IGameObject>> Objects() const
    {
        std::vector<ref_ptr<IGameObject>> objects;
        m_level->CollectObjects(objects);
        return objects;
    }

    // The result holds plain pointers, and the counted references from Objects() are gone when
    // this returns. The pointers stay good only as long as the level itself keeps the objects.
    template <typename T>
    std::vector<T*> ObjectsOf() const
    {
        std::vector<T*> found;
        // The range expression is a temporary vector, but the loop keeps it alive to its end, so
        // each object is held while it is being tested.
        for (const ref_ptr<IGameObject>& object : Objects()) {
            if (auto* typed = dynamic_cast<T*>(object.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }

    Ostrel::Graphics::PlaceFile::CPlaceFile* m_map = nullptr;
    std::unique_ptr<CKXLevel> m_level;
    CRecordingStack m_stack;
};

// Eight purchases are one more than there are kinds, which is the smallest number that shows the
// cycle starting again at VAZON_1.
TEST_F(ShopPurchasesTest, EightVasesCycleThroughTheSevenKindsAtFreePlacesWithTheCameraFollowing)
{
    AddItem(EShopItems::SHOP_VAZON_UNLIM, 10, 0, true);
    OstrelTest::CLogCapture log;
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    for (int purchase = 0; purchase < 8; ++purchase) {
        bool bought = false;
        ASSERT_EQ(OstrelTest::Thrown([&] { bought = m_level->BuyShopItem(EShopItems::SHOP_VAZON_UNLIM); }), "(none)");
        ASSERT_TRUE(bought);
        // The camera target is used to find the new vase: the level points the camera at what it
        // has just placed, so no search through the objects is needed.
        const IGameObject* target = m_level->GetCameraTarget().GetObject();
        ASSERT_NE(target, nullptr);
        const auto* vase = dynamic_cast<const CTestVase*>(target);
        ASSERT_NE(vase, nullptr);
        names.emplace_back(vase->GetName().c_str());
        ids.push_back(vase->GetId());
        EXPECT_TRUE(vase->IsVisible());
        // Inside the one vase place, centred on (1000, 1000).
        EXPECT_TRUE(vase->placed);
        // The place is 100 units wide around x = 1000, so a vase may stand anywhere from 950 to
        // 1050, and the same holds for y. The exact spot is left open.
        EXPECT_GE(vase->placedX, 950.0f);
        EXPECT_LE(vase->placedX, 1050.0f);
        EXPECT_GE(vase->placedY, 950.0f);
        EXPECT_LE(vase->placedY, 1050.0f);
        EXPECT_EQ(m_level->GetCameraMode(), CKXLevel::CAMERA_GO_TO_LOCKED);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"VAZON_1", "VAZON_2", "VAZON_3", "VAZON_4", "VAZON_5", "VAZON_6",
                                               "VAZON_7", "VAZON_1"}));
    // Every vase is an object of its own under a new id, never the fixed id its name stands for.
    for (int32_t id : ids) {
        EXPECT_GT(id, LEVEL_OBJECT_ID_START);
    }
    // The first and the eighth vase share the name VAZON_1, so differing ids prove that the second
    // was made anew and the first was not moved.
    EXPECT_NE(ids.front(), ids.back());
    EXPECT_EQ(ObjectsOf<CTestVase>().size(), 8u);
    // Slot 11 counts the vases bought. It goes on to 8 and does not wrap with the kinds.
    EXPECT_EQ(m_level->GetUserData(11)->GetInt(), 8);
    EXPECT_EQ(m_level->GetMoney(), 1000 - 8 * 10);
    // The unlimited vase is never marked bought; each purchase asks for its burst at the vase.
    EXPECT_FALSE(m_level->GetShop()->GetItem(EShopItems::SHOP_VAZON_UNLIM)->bought);
    EXPECT_EQ(log.Count("shop_item_buy.pfx"), 8);
    // The vase's picture is sent flying each time; without the trail's effect file here the
    // flight is dropped with a warning and the purchase stands.
    EXPECT_EQ(log.Count("hog_snake.pfx"), 8);
}

TEST_F(ShopPurchasesTest, AVaseWithoutItsLayoutObjectThrowsBeforeAnythingIsPaid)
{
    AddItem(EShopItems::SHOP_VAZON_UNLIM, 10, 0, true);
    // The counter is set as if three vases had already been bought, and the new map then has no
    // vase objects at all, so the lookup for the next one must fail.
    m_level->SetUserDataValue(11, 3);
    Ostrel::Graphics::PlaceFile::CPlaceFile* bare = Load("Bare.place", {GeoTest::Layer(1, "Objects", {})});
    m_level->SetLevelMap(bare);
    EXPECT_THROW(m_level->BuyShopItem(EShopItems::SHOP_VAZON_UNLIM), Ostrel::CException);
    // The full 1000 coins show that the vase is looked up before the price of 10 is taken. If the
    // order were turned round, the exception would leave the player charged for nothing.
    EXPECT_EQ(m_level->GetMoney(), 1000);
    // The fixture's map is put back so that the level is not torn down with the bare one.
    m_level->SetLevelMap(m_map);
}

TEST_F(ShopPurchasesTest, PricesAreCheckedAgainstMoneyAndTechPoints)
{
    struct SCase {
        const char* what;
        int32_t money;
        float techpoints;
        int32_t price;
        int32_t techPrice;
        bool bought;
        int32_t moneyAfter;
        float techAfter;
    };
    // Each limit is tried on both sides: 50 coins buy at a price of 50 and 49 do not, 3 tech
    // points pay a tech price of 3 and 2.5 do not. When tech points fall short the money stays at
    // 100, so both prices are checked before either is taken.
    const SCase cases[] = {
        {"money equal to the price buys", 50, 0.0f, 50, 0, true, 0, 0.0f},
        {"a coin short refuses", 49, 0.0f, 50, 0, false, 49, 0.0f},
        {"tech points equal buy and are taken", 100, 3.0f, 20, 3, true, 80, 0.0f},
        {"tech points short refuse", 100, 2.5f, 20, 3, false, 100, 2.5f},
        {"no tech price leaves the tech points alone", 100, 2.5f, 20, 0, true, 80, 2.5f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for every row starts with its bought flag clear, so a successful row cannot
        // affect the refused one after it.
        CShopBaseItem& item = AddItem(EShopItems::SHOP_ADS_NEWSPAPER, c.price, c.techPrice);
        m_level->SetMoney(c.money);
        m_level->SetTechpoints(c.techpoints);
        EXPECT_EQ(m_level->BuyShopItem(EShopItems::SHOP_ADS_NEWSPAPER), c.bought);
        EXPECT_EQ(m_level->GetMoney(), c.moneyAfter);
        EXPECT_FLOAT_EQ(m_level->GetTechpoints(), c.techAfter);
        EXPECT_EQ(item.bought, c.bought);
    }
}

TEST_F(ShopPurchasesTest, ItemsOutsideTheTableOrWithoutRecordsAreRefused)
{
    // The catalogue has no slot from 117 on.
    EXPECT_THROW(AddItem(EShopItems::MAX_COUNT, 1), Ostrel::CException);
    EXPECT_THROW(AddItem(200, 1), Ostrel::CException);
    // The list covers an index below the table, two inside it that have no record, the first one
    // past its end and one far beyond. A purchase answers false for all of these, whereas adding a
    // record past the end throws. The cast gives the list a single element type.
    for (const int32_t item : {-1, 0, 5, static_cast<int32_t>(EShopItems::MAX_COUNT), 200}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(m_level->BuyShopItem(item));
        EXPECT_EQ(m_level->GetMoney(), 1000);
    }
}

// A true result from BuyShopItem means that the request was dealt with, not that anything was
// paid. The telephone and the refused interior items both return true with the money untouched.
TEST_F(ShopPurchasesTest, TheCallOpensTheTelephoneAndInteriorItemsAreRefusedForFree)
{
    AddItem(EShopItems::SHOP_ADS_CALL, 30);
    EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_ADS_CALL));
    // The call asks the menu stack for state 26, to be applied at once, and does nothing else: the
    // price of 30 is not taken and the item is not marked bought.
    EXPECT_EQ(m_stack.states, std::vector<int32_t>{26});
    EXPECT_TRUE(m_stack.applied);
    EXPECT_EQ(m_level->GetMoney(), 1000);
    EXPECT_FALSE(m_level->GetShop()->GetItem(EShopItems::SHOP_ADS_CALL)->bought);

    OstrelTest::CLogCapture log;
    // No interior host is registered in this part of the test, so there is nobody to take the
    // goods. Each item is refused with a log line naming it, and its price of 40 is not charged.
    for (const int32_t item : {107, 111, 115}) {
        SCOPED_TRACE(item);
        AddItem(item, 40);
        EXPECT_TRUE(m_level->BuyShopItem(item));
        EXPECT_EQ(m_level->GetMoney(), 1000);
        EXPECT_FALSE(m_level->GetShop()->GetItem(item)->bought);
        EXPECT_TRUE(log.Contains("The interior item " + std::to_string(item) + " is refused"));
    }
    // Still one state, the telephone's: a refused interior item opens no screen.
    EXPECT_EQ(m_stack.states.size(), 1u);
}

// The interior screen as the level reaches it: it records the goods handed over and takes them
// or not as told.
class CRecordingInterior final : public KXInterier::IInterierHost {
public:
    // Registration follows the object's lifetime, so a test makes the interior screen appear and
    // vanish simply by opening and closing a scope.
    CRecordingInterior() { Register(this); }
    ~CRecordingInterior() { Unregister(this); }
    // A default copy would skip Register but still run Unregister in its destructor, so copying is
    // ruled out.
    CRecordingInterior(const CRecordingInterior&) = delete;
    CRecordingInterior& operator=(const CRecordingInterior&) = delete;

    void SerializeRecord(Ostrel::CArchive& /*archive*/, int64_t /*limit*/) override {}
    // The answer is what the level acts on: with true it charges the price and marks the item
    // bought, with false it does neither.
    bool ApplyShopItem(int32_t item) override
    {
        applied.push_back(item);
        return takes;
    }
    bool IsItemVisible(int32_t /*id*/) const override { return false; }
    void SetItemVisible(int32_t /*id*/, bool /*visible*/) override {}
    KXInterier::CInterierItem* GetItem(int32_t /*id*/) const override { return nullptr; }
    KXInterier::CBaseCollection* GetCollection(int32_t /*id*/) const override { return nullptr; }

    std::vector<int32_t> applied;
    bool takes = true;
};

TEST_F(ShopPurchasesTest, InteriorGoodsGoToTheLivingInteriorScreenWhichDecidesWhetherTheyArePaid)
{
    AddItem(EShopItems::SHOPINT_CLOCK, 100, 2);
    AddItem(EShopItems::SHOPINT_LAMP_NEW, 50);
    m_level->SetTechpoints(5.0f);
    {
        // The inner scope is the life of the screen. The checks after the closing brace depend on
        // its destructor having run.
        CRecordingInterior interior;
        ASSERT_TRUE(m_level->BuyShopItem(EShopItems::SHOPINT_CLOCK));
        EXPECT_EQ(interior.applied, std::vector<int32_t>{EShopItems::SHOPINT_CLOCK});
        // Both prices are taken once the screen accepts: 1000 - 100 leaves 900 coins and 5 - 2
        // leaves 3 tech points.
        EXPECT_EQ(m_level->GetMoney(), 900);
        EXPECT_EQ(m_level->GetTechpoints(), 3.0f);
        EXPECT_TRUE(m_level->GetShop()->GetItem(EShopItems::SHOPINT_CLOCK)->bought);

        // From here the screen turns the goods away. It is still asked, as the recorded item
        // shows, but the sum stays at 900.
        interior.takes = false;
        EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOPINT_LAMP_NEW));
        EXPECT_EQ(interior.applied.back(), EShopItems::SHOPINT_LAMP_NEW);
        EXPECT_EQ(m_level->GetMoney(), 900);
        EXPECT_FALSE(m_level->GetShop()->GetItem(EShopItems::SHOPINT_LAMP_NEW)->bought);
    }
    // The screen has gone: nothing is left to take the purchase.
    EXPECT_EQ(KXInterier::IInterierHost::GetCurrent(), nullptr);
    EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOPINT_LAMP_NEW));
    EXPECT_EQ(m_level->GetMoney(), 900);
}

TEST_F(ShopPurchasesTest, ABoughtChickenJoinsTheLevelAndIsCountedEveryFrame)
{
    AddItem(EShopItems::SHOP_CHICKEN, 15, 0, true);
    ASSERT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_CHICKEN));
    ASSERT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_CHICKEN));
    const std::vector<KXObjects::CKXChick*> chickens = ObjectsOf<KXObjects::CKXChick>();
    ASSERT_EQ(chickens.size(), 2u);
    EXPECT_NE(chickens[0]->GetId(), chickens[1]->GetId());
    EXPECT_TRUE(chickens[0]->IsVisible());
    EXPECT_EQ(m_level->GetMoney(), 970);
    // The count is made anew in each frame. After two frames it is still 2, where a count that was
    // added up without a reset would have reached 4.
    m_level->Update(0.1f, 0.1f);
    m_level->Update(0.1f, 0.2f);
    EXPECT_EQ(m_level->GetUserData(CValueSlots::kChickensCounted)->GetInt(), 2);
}

TEST_F(ShopPurchasesTest, ChickensCountAsBoughtAtTheirLimitAndKeepTheFlagWithNoneAlive)
{
    CShopBaseItem& chicken = AddItem(EShopItems::SHOP_CHICKEN, 15, 0, true);
    // A low limit of 3 lets the steps below reach it with small numbers.
    CDef::Get(KXDef::MAX_NUM_CHICKENS).intValue = 3;
    struct SStep {
        int32_t alive;
        bool bought;
        bool available;
    };
    // With none alive the flag keeps what it had; IsShopItemAvailable asks for a live count.
    const SStep steps[] = {{0, false, false}, {2, false, true}, {3, true, true}, {0, true, false}, {2, false, true}};
    // The steps share one record, so their order matters. The flag is set at 3, survives the step
    // with 0 alive, and is cleared again at 2, while the availability answer follows the live
    // count alone and is false whenever it is 0.
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.alive);
        m_level->SetUserDataValue(CValueSlots::kChickensCounted, step.alive);
        m_level->UpdateShopLimits();
        EXPECT_EQ(chicken.bought, step.bought);
        EXPECT_EQ(m_level->IsShopItemAvailable(EShopItems::SHOP_CHICKEN), step.available);
    }
    // The purchase itself tests only the prices.
    chicken.bought = true;
    // The flag is raised by hand, as if the limit had been reached, and the chicken is still sold.
    // Whoever offers the item has to look at the flag before asking for the purchase.
    EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_CHICKEN));
}

TEST_F(ShopPurchasesTest, ANewVillagerIsChosenInTheDialogAndWithoutAFreeIdCostsNothing)
{
    CShopBaseItem& villager = AddItem(EShopItems::SHOP_NEW_UNIT, 100, 0, true);
    // The handler is a lambda without captures, so it can only reach storage that is static. That
    // storage outlives the test body, hence the clearing before use.
    static std::vector<const CKXUnit*> s_arrived;
    s_arrived.clear();
    m_level->SetUnitArrivedHandler([](CKXLevel&, CKXUnit* unit) { s_arrived.push_back(unit); });
    const size_t objects = m_level->GetObjectCount();
    // The dialog opens without a villager: the player chooses among the candidates it makes.
    ASSERT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_NEW_UNIT));
    EXPECT_EQ(s_arrived, std::vector<const CKXUnit*>{nullptr});
    // An unchanged object count shows that the purchase itself adds no villager to the level,
    // although the 100 coins are already paid.
    EXPECT_EQ(m_level->GetObjectCount(), objects);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::HINT_BUY_WORKER), 1);
    EXPECT_EQ(m_level->GetMoney(), 900);

    // Every villager id taken: the dialog can make no candidate, and nothing is paid.
    for (int32_t id = CKXUnitsList::kFirstUnitId; id < CKXUnitsList::kLastUnitId; ++id) {
        // Ids already in use are skipped, and the rest are taken by plain objects, since an id is
        // occupied whatever kind of object holds it. The range stops before kLastUnitId.
        if (m_level->FindObjectByID(id) == nullptr) {
            const ref_ptr<IGameObject> taken(new IGameObject());
            taken->Init(m_level.get(), nullptr, id);
            m_level->AddObject(taken);
        }
    }
    EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_NEW_UNIT));
    // The handler is called a second time even though no id is free, and the purchase returns
    // true. Only the unchanged 900 coins tell this case from a successful one.
    EXPECT_EQ(s_arrived.size(), 2u);
    EXPECT_EQ(m_level->GetMoney(), 900);
    EXPECT_FALSE(villager.bought);

    // As many villagers as the houses allow: the limit is reached and the item counts as bought.
    CDef::Get(KXDef::POPULATION_MAX_START).intValue = m_level->GetUnitCount();
    m_level->UpdateShopLimits();
    EXPECT_TRUE(villager.limitReached);
    // Available here means that the item counts as bought, so reaching the villager limit turns
    // the answer to true. With room for one more it turns back to false.
    EXPECT_TRUE(m_level->IsShopItemAvailable(EShopItems::SHOP_NEW_UNIT));
    CDef::Get(KXDef::POPULATION_MAX_START).intValue = m_level->GetUnitCount() + 1;
    m_level->UpdateShopLimits();
    EXPECT_FALSE(villager.limitReached);
    EXPECT_FALSE(m_level->IsShopItemAvailable(EShopItems::SHOP_NEW_UNIT));
}

TEST_F(ShopPurchasesTest, CowsFillTheCowHousePlacesAndMapObjectsAreSwitchedOn)
{
    AddItem(EShopItems::SHOP_COW_1, 10, 0, true);
    AddItem(EShopItems::SHOP_COW_2, 10, 0, true);
    // Without a cow house the cow is paid for all the same.
    EXPECT_TRUE(m_level->BuyShopItem(EShopItems::SHOP_COW_1));
    // The cow house's three places come from its layout group.
    ControlsTest::CTestLayout layout;
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("Objects");
    Ostrel::Graphics::PlaceFile::CPlaceObject* group = layout.AddGroup(layer, "KOROVNIK", {0, 0, 300, 100});
    // The members come in pairs by number, a cow and a location for each of the places 0 to 2.
    for (const char* member : {"COW_0", "COW_1", "COW_2", "COW_LOC_0", "COW_LOC_1", "COW_LOC_2"}) {
        layout.AddMember(group, member, {0, 0, 40, 40});
    }
    // The house is initialized with its group, started and only then added to the level. The id
    // KOROVNIK is the one under which GetCowHouse finds it.
    const ref_ptr<KXObjects::CKXKorovnik> house(new KXObjects::CKXKorovnik());
    house->Init(m_level.get(), group, KOROVNIK);
    house->Start();
    m_level->AddObject(house);
    ASSERT_EQ(m_level->GetCowHouse(), house.get());
    // Four cows are bought for three places. The fourth finds no room, yet its purchase returns
    // true and is paid for like the others.
    for (const int32_t item :
         {EShopItems::SHOP_COW_1, EShopItems::SHOP_COW_2, EShopItems::SHOP_COW_1, EShopItems::SHOP_COW_2}) {
        EXPECT_TRUE(m_level->BuyShopItem(item));
    }
    EXPECT_EQ(house->GetCowCount(), KXObjects::CKXKorovnik::kCowPlaces);
    EXPECT_TRUE(house->IsPlaceOccupied(0));
    EXPECT_TRUE(house->IsPlaceOccupied(1));
    EXPECT_TRUE(house->IsPlaceOccupied(2));
    // The layout is local to this test while the level lives on until TearDown, so the house is
    // shut down here, while its group still exists.
    house->Shutdown();
    // Five cows at 10 coins each were paid for, the one before the house existed and the one
    // without a place included: 1000 - 50 = 950.
    EXPECT_EQ(m_level->GetMoney(), 950);

    // An item naming a map object shows that object; a limited item is marked bought.
    const ref_ptr<IGameObject> well(new IGameObject());
    well->Init(m_level.get(), nullptr, 7500);
    // The object is hidden first, so that its being visible later can only come from the purchase.
    well->SetVisible(false);
    m_level->AddObject(well);
    CShopBaseItem& item = AddItem(60, 5);
    // The link to the map object is set through the returned reference, after the record has gone
    // into the shop.
    item.objectId = 7500;
    EXPECT_FALSE(m_level->IsShopItemAvailable(60));
    EXPECT_TRUE(m_level->BuyShopItem(60));
    EXPECT_TRUE(well->IsVisible());
    EXPECT_TRUE(item.bought);
    EXPECT_TRUE(m_level->IsShopItemAvailable(60));
    // Without a record an item counts as bought.
    EXPECT_TRUE(m_level->IsShopItemAvailable(61));
}

TEST_F(ShopPurchasesTest, TheShopOffersWhatIsAvailableAndAffordable)
{
    struct SCase {
        const char* what;
        bool locked;
        int32_t price;
        int32_t techPrice;
        bool expected;
    };
    // The first row sits exactly on both limits, 1000 coins and 2 tech points, and passes. The
    // others each break one condition: the lock, one coin too many, one tech point too many.
    const SCase cases[] = {
        {"affordable", false, 1000, 2, true},
        {"locked", true, 10, 0, false},
        {"too dear", false, 1001, 0, false},
        {"too many tech points", false, 10, 3, false},
    };
    m_level->SetTechpoints(2.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CShopBaseItem& item = AddItem(30, c.price, c.techPrice);
        item.locked = c.locked;
        EXPECT_EQ(m_level->CanBuyShopItem(30), c.expected);
    }
    // Index 31 has no record and so cannot be bought, even though IsShopItemAvailable answers true
    // for such an item.
    EXPECT_FALSE(m_level->CanBuyShopItem(31));
}

TEST_F(ShopPurchasesTest, TheLevelsOwnTelegramsAndTheirPayloads)
{
    AddItem(EShopItems::SHOP_ADS_RADIO, 25);
    const ref_ptr<IGameObject> pebble(new IGameObject());
    pebble->Init(m_level.get(), nullptr, 7600);
    m_level->AddObject(pebble);

    OstrelTest::CLogCapture log;
    const ref_ptr<IGameObject> provider = m_level->GetLevelProvider();
    ASSERT_NE(provider, nullptr);
    // Each telegram goes straight to the level's provider with no sender and no delay. The check
    // inside expects every one to be answered as handled, including those whose payload is wrong.
    const auto deliver = [&](int32_t id, ref_ptr<CUserData> payload) {
        CTelegram telegram(nullptr, provider.get(), id, std::move(payload), 0.0f);
        EXPECT_TRUE(provider->HandleTelegram(&telegram));
    };

    // Missing or other payloads change nothing and say so.
    deliver(KXObjects::ETelegramID::REMOVE_SMALL_OBJECT, nullptr);
    // The number is the pebble's own id, but the removal wants a reference to the object, so a
    // bare id is turned down.
    deliver(KXObjects::ETelegramID::REMOVE_SMALL_OBJECT, new CUserData(int32_t{7600}));
    deliver(KXObjects::ETelegramID::BUY_SHOP_ITEM, nullptr);
    deliver(KXObjects::ETelegramID::BUY_SHOP_ITEM, new CUserData(3.0f));
    // The value is an int32_t as in a proper purchase, but it is wrapped in another payload class.
    // The type of the wrapper counts, not only what it holds.
    deliver(KXObjects::ETelegramID::BUY_SHOP_ITEM, new KXObjects::CUserDataEx<int32_t>(3));
    deliver(KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC, nullptr);
    deliver(KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC, new CUserData(int32_t{25}));
    // One warning for each bad delivery above: two for the removal, three for the purchase and two
    // for the traffic.
    EXPECT_EQ(log.Count("WARNING: telegram 45"), 2);
    EXPECT_EQ(log.Count("WARNING: telegram 48"), 3);
    EXPECT_EQ(log.Count("WARNING: telegram 50"), 2);
    EXPECT_EQ(m_level->GetObjectByID(7600), pebble);
    EXPECT_EQ(m_level->GetMoney(), 1000);
    EXPECT_TRUE(m_level->GetSignList(CKXLevel::SIGNS_MONEY)->GetItems().empty());

    deliver(KXObjects::ETelegramID::REMOVE_SMALL_OBJECT, new KXObjects::CObjectRefUserData(pebble));
    EXPECT_EQ(m_level->GetObjectByID(7600), nullptr);
    // The test's own reference keeps the pebble alive after the level has let it go, which is why
    // its flag can still be read.
    EXPECT_TRUE(pebble->IsPendingRemoval());

    deliver(KXObjects::ETelegramID::REBUILD_WALK_GRID, nullptr);
    EXPECT_TRUE(m_level->IsWalkGridDirty());

    // The braces turn the enum value into an int32_t, the payload type that the purchase accepts,
    // and the price of 25 is then taken from the 1000 coins.
    deliver(KXObjects::ETelegramID::BUY_SHOP_ITEM, new CUserData(int32_t{EShopItems::SHOP_ADS_RADIO}));
    EXPECT_EQ(m_level->GetMoney(), 975);
    EXPECT_TRUE(m_level->GetShop()->GetItem(EShopItems::SHOP_ADS_RADIO)->bought);

    // The amount, the tag and the target point travel together in one structure. They come out as
    // a single entry in the money sign list, with the point (300, 400) as its offset.
    ShowTraffic_t traffic;
    traffic.value = 25;
    traffic.tag = 5004;
    traffic.target = CGameObjectTarget(300.0f, 400.0f);
    deliver(KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC, new KXObjects::CUserDataEx<ShowTraffic_t>(traffic));
    const auto& signs = m_level->GetSignList(CKXLevel::SIGNS_MONEY)->GetItems();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0].value, 25);
    EXPECT_EQ(signs[0].offsetX, 300);
    EXPECT_EQ(signs[0].offsetY, 400);
    EXPECT_EQ(signs[0].tag, 5004);

    // Telegrams the level does not know are answered all the same.
    deliver(KXObjects::ETelegramID::RESTART_FIRES, nullptr);
    // There is nothing more to compare here: the check inside deliver is the whole test for these
    // two.
    deliver(KXObjects::ETelegramID::TURN_TOWARDS, nullptr);
}

} // namespace
