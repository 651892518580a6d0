// The cloakroom, the coffee and game machines, the fast-food stall and the water place: what each
// gives a villager, the machines' shop previews, the money signs and the save records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/ServiceStalls.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::PlaceObject;
using KXObjects::CKXCloakroom;
using KXObjects::CKXCoffeMachine;
using KXObjects::CKXFastFood;
using KXObjects::CKXGameMachine;
using KXObjects::CKXWaterDrinkPlace;
using EPatternID::EPatternID;
using Ostrel::ref_ptr;

// Shared ground for the tests below: a stall is made from a layout group, a villager of a chosen
// age is dropped on it, and the pattern or refusal the villager ends up with is compared as text.
// The defines written here and in the tests steer the outcome, so a test that reads one at
// construction must set it before the object is made.
class ServiceStallsTest : public BuildingsTest::CBuildingsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the running state and the two defines below are the last
        // values written before a test starts.
        CBuildingsTest::SetUp();
        level.SetRunning(true);
        // The age limit that the cloakroom test probes from both sides: 13 is refused, 14 is
        // dressed.
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 14.0f;
        CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time = 100.0f;
    }

    // Ownership goes to the caller. A villager passed straight into Use() as a temporary lives
    // until the end of that full expression, so its answer can still be read after the stall has
    // handled it.
    ref_ptr<CKXUnit> Villager(float age)
    {
        const ref_ptr<CKXUnit> unit = Builder(1.0f);
        unit->SetAge(age);
        return unit;
    }

    // The pattern id the villager was given, or the text it was told to say.
    static std::string Answer(const CKXUnit& unit)
    {
        // The refusal is looked for first, because it is itself a pattern and would otherwise come
        // back as a bare number. With no requested pattern the cast gives null and the number
        // below is returned.
        if (const auto* say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(unit.GetRequestedPattern())) {
            return say->GetText().c_str();
        }
        // The id is turned into decimal text so that one string comparison covers both served and
        // refused villagers; a villager who got nothing from an unbought stall reads as "0".
        return std::to_string(PatternOf(unit));
    }

    // Drops the unit on the place and reads back what it was given. Even a refusal must count as a
    // handled drop, so true is expected whatever the answer; the check is not fatal, and the
    // answer is still returned when it fails.
    std::string Use(KXObjects::IGameObject& place, const ref_ptr<CKXUnit>& unit)
    {
        EXPECT_TRUE(place.UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0));
        return Answer(*unit);
    }

    // A building group with a view and a hit area; the stall's carries "traffic_pos".
    PlaceObject* Place(const char* name, Ostrel::Controls::CRect rect = {100, 40, 161, 120})
    {
        // The default box runs from (100, 40) to (161, 120). Its odd width of 61 puts the middle
        // on a half pixel, which the stall's anchor test relies on. The view and the hit area
        // share the group's box.
        PlaceObject* group = Group(name, rect);
        Member(group, "VIEW", rect);
        Member(group, "HIT_TEST", rect);
        return group;
    }

    // Gives the place its "traffic_pos" as fractions of its box: (0.5, 1.0) is the middle of the
    // bottom edge. It has to be there before the stall starts, since Start() throws without it.
    void AddTrafficPoint(PlaceObject* place, float x, float y)
    {
        PlaceSDK::CCustomPropertyValue value;
        // The definition is registered in the layout's own document with the control point type.
        // That type matters as much as the name: a "traffic_pos" holding a string is rejected.
        value.definition =
            layout.File().GetDocument().GetDefinitions().Add("traffic_pos", PlaceSDK::PropertyControlPoint, 0);
        value.controlPointX = x;
        value.controlPointY = y;
        place->GetObject()->GetPropertyValues().Add(value);
    }

    // Hands the telegram straight to the receiver instead of posting it, so its effect can be
    // checked on the next line. The local reference keeps the telegram alive during the call; a
    // null payload is allowed and stands for a message without an amount.
    static bool Send81(KXObjects::IGameObject& receiver, KXObjects::CUserData* payload)
    {
        const ref_ptr<KXObjects::CTelegram> telegram(
            new KXObjects::CTelegram(nullptr, &receiver, KXObjects::ETelegramID::MONEY_EARNED, payload, -1.0f));
        return receiver.HandleTelegram(telegram.get());
    }

    // The shop owns the item after the move. The returned reference points at the shop's own item,
    // so a test can flip its flags later and the machine sees the change at its next draw.
    CShopBaseItem& OnSale(int32_t index)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->enabled = true;
        // The level must have a shop here; the preview test asserts that before its first call.
        return level.GetShop()->SetItem(index, std::move(item));
    }
};

TEST_F(ServiceStallsTest, TheRegistryCreatesEachByNameHiddenAndHoverableAsAGameObjectAlone)
{
    using Ostrel::Reflection::CReflection;
    // The three possible ancestors are looked up once and compared with each class in the table.
    const Ostrel::Reflection::CTypeInfo* gameObject = CReflection::Instance()->FindType("KXObjects::IGameObject");
    const Ostrel::Reflection::CTypeInfo* placed = CReflection::Instance()->FindType("KXObjects::CGamePlaceObject");
    const Ostrel::Reflection::CTypeInfo* building = CReflection::Instance()->FindType("KXObjects::CKXBuilding");
    const struct {
        const char* name;
        bool visible;
    } cases[] = {{"KXObjects::CKXCloakroom", false},
                 {"KXObjects::CKXCoffeMachine", false},
                 {"KXObjects::CKXGameMachine", false},
                 {"KXObjects::CKXFastFood", false},
                 // The water place keeps the placed object's default.
                 {"KXObjects::CKXWaterDrinkPlace", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ostrel::Reflection::CTypeInfo* type = CReflection::Instance()->FindType(c.name);
        // Fatal, because the lines below dereference the type.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsDerivedFrom(gameObject));
        // Reflection reports only the game object as an ancestor, although in C++ these classes do
        // derive from the placed object or the building, as the casts in the save test show. Code
        // that asks reflection for buildings will therefore not find the cloakroom or the stall.
        EXPECT_FALSE(type->IsDerivedFrom(placed));
        EXPECT_FALSE(type->IsDerivedFrom(building));
        const ref_ptr<KXObjects::IGameObject> made = CreateObjectByClassName(c.name);
        ASSERT_NE(made, nullptr);
        // Checked on a freshly created object, before it is given a level or a place, so this is
        // the constructor's own default.
        EXPECT_EQ(made->IsVisible(), c.visible);
        EXPECT_TRUE(made->IsHoverAble());
    }
}

TEST_F(ServiceStallsTest, TheBuildVolumesAreTheDefinesAtConstruction)
{
    // The defines are changed again after the objects are made: 70 and 45 must survive the later
    // 5, which shows that the volume is copied in the constructor and not read on demand.
    CDef::Get(KXDef::BUILD_CLOACKROOM_VOLUME).intValue = 70;
    CDef::Get(KXDef::BUILD_FAST_FOOD_VOLUME).intValue = 45;
    const ref_ptr<CKXCloakroom> cloakroom(new CKXCloakroom);
    const ref_ptr<CKXFastFood> stall(new CKXFastFood);
    CDef::Get(KXDef::BUILD_CLOACKROOM_VOLUME).intValue = 5;
    CDef::Get(KXDef::BUILD_FAST_FOOD_VOLUME).intValue = 5;
    EXPECT_EQ(cloakroom->GetBuildVolume(), 70);
    EXPECT_EQ(stall->GetBuildVolume(), 45);
    EXPECT_EQ(stall->GetConstructionState(), KXObjects::CKXBuilding::STATE_NOT_BUILT);
    EXPECT_TRUE(stall->GetMoneyShow().GetItems().empty());
    const ref_ptr<CKXCoffeMachine> coffee(new CKXCoffeMachine);
    EXPECT_TRUE(coffee->GetMoneyShow().GetItems().empty());
}

TEST_F(ServiceStallsTest, TheCloakroomIsBuiltThenDressesAdultsAndRefusesChildren)
{
    // Set before the cloakroom is made, since its constructor takes the volume from the define.
    CDef::Get(KXDef::BUILD_CLOACKROOM_VOLUME).intValue = 10;
    const ref_ptr<CKXCloakroom> cloakroom = Make(new CKXCloakroom, Place("CLOAKROOM"), CLOAKROOM);
    cloakroom->OnBuy();
    ASSERT_TRUE(cloakroom->IsUnderConstruction());
    // While the building is going up, a villager is sent to build it rather than to dress, and the
    // event for using the cloakroom stays unraised.
    EXPECT_EQ(Use(*cloakroom, Villager(30.0f)), std::to_string(EPatternID::PATTERN_BUILD_CLOAKROOM));
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED), 0);
    cloakroom->CompleteConstruction();
    // A child leaves the event as it was, whichever way it was.
    EXPECT_EQ(Use(*cloakroom, Villager(13.0f)), "SAY_I_DONT_NEED_THIS");
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED), 0);
    // The age limit itself counts as adult: 14 is not below 14.
    EXPECT_EQ(Use(*cloakroom, Villager(14.0f)), std::to_string(EPatternID::PATTERN_CLOAKROOM_DRESS_UP));
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED), 1);
    // The second child comes after the flag has been set, to show that a refusal does not clear it
    // either.
    EXPECT_EQ(Use(*cloakroom, Villager(10.0f)), "SAY_I_DONT_NEED_THIS");
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_CLOACKROOM_USED), 1);
    // A drop without a unit is still reported as handled.
    EXPECT_TRUE(cloakroom->UseByUnit(nullptr, 0, 0));
}

// Ages 17 and 18, and a boost of 81 % and 80 % of the effect time left.
TEST_F(ServiceStallsTest, TheCoffeeMachineServesAdultsWhoseLastCupHasWornOff)
{
    const ref_ptr<CKXCoffeMachine> machine = Make(new CKXCoffeMachine, Place("COFFE_MACHINE"), COFFE_MACHINE);
    machine->OnBuy();
    // An effect time of 0 marks the villagers who get no cup first. The fifth row, aged 17 with a
    // fresh boost, fixes the order of the checks: the recent cup is answered before the age.
    const struct {
        float age;
        float effectTime;
        const char* answer;
    } cases[] = {
        {18.0f, 0.0f, "109"},
        {17.0f, 0.0f, "SAY_I_CANT_DRINK_COFFE"},
        // 100 s left of 123.45 s is 81 %.
        {40.0f, 100.0f / 0.81f, "SAY_I_DRANK_COFFE"},
        {40.0f, 125.0f, "109"},
        {17.0f, 100.0f / 0.81f, "SAY_I_DRANK_COFFE"},
        // No effect time: nobody counts as having just drunk.
        {40.0f, -1.0f, "109"},
        {40.0f, 0.0f, "109"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        SCOPED_TRACE(c.effectTime);
        const ref_ptr<CKXUnit> unit = Villager(c.age);
        if (c.effectTime != 0.0f) {
            // Put back to 100 for each cup, because the previous row left its own effect time in
            // the define and the cup's length is taken from it.
            CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time = 100.0f;
            const ref_ptr<KXObjects::CTelegram> cup(
                new KXObjects::CTelegram(nullptr, unit.get(), KXObjects::ETelegramID::COFFEE_EFFECT, nullptr, -1.0f));
            unit->HandleTelegram(cup.get());
            ASSERT_EQ(unit->GetCoffeeTimeLeft(), 100.0f);
        }
        // Changing the define after the cup alters the share left without letting time pass. The
        // villager keeps 100 s: against 123.45 s that is 81 % and he is refused, against 125 s it
        // is exactly 80 % and he is served, so the limit itself still allows a cup.
        CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time = c.effectTime;
        EXPECT_EQ(Use(*machine, unit), c.answer);
    }
}

TEST_F(ServiceStallsTest, TheGameMachineRaisesItsEventOnceAndLetsEveryVillagerPlay)
{
    const ref_ptr<CKXGameMachine> machine = Make(new CKXGameMachine, Place("GAME_MACHINE"), GAME_MACHINE);
    machine->OnBuy();
    EXPECT_EQ(Use(*machine, Villager(30.0f)), "117");
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE), 1);
    EXPECT_TRUE(level.IsEventPending(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE));
    // Processing clears the pending mark but keeps the flag. Without this step the second use
    // could not show that the event is not raised again.
    level.ProcessEvents();
    // A child of 8 gets the same pattern as the adult, so no age limit applies here.
    EXPECT_EQ(Use(*machine, Villager(8.0f)), "117");
    EXPECT_FALSE(level.IsEventPending(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE));
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE), 1);
}

TEST_F(ServiceStallsTest, TheStallIsBuiltOnceBoughtThenFeedsVillagers)
{
    CDef::Get(KXDef::BUILD_FAST_FOOD_VOLUME).intValue = 10;
    PlaceObject* place = Place("FAST_FOOD");
    // Added before the stall is made, because the anchor checked below is worked out from it.
    AddTrafficPoint(place, 0.5f, 1.0f);
    const ref_ptr<CKXFastFood> stall = Make(new CKXFastFood, place, FAST_FOOD);
    // A box at (100, 40) of 61 x 80: 130.5 rounds up.
    EXPECT_EQ(stall->GetMoneyShow().GetAnchorX(), 131);
    // The bottom edge: 40 + 1.0 x 80 = 120.
    EXPECT_EQ(stall->GetMoneyShow().GetAnchorY(), 120);
    // Before it is bought the stall takes the drop but gives the villager no pattern.
    EXPECT_EQ(Use(*stall, Villager(30.0f)), "0");
    stall->OnBuy();
    EXPECT_TRUE(stall->IsVisible());
    EXPECT_EQ(stall->GetConstructionState(), KXObjects::CKXBuilding::STATE_BUILDING);
    EXPECT_EQ(stall->GetProgress(), 0.0f);
    // Progress is moved off zero so that the second purchase call can be told apart from the
    // first: if it restarted the construction, the value would fall back to 0.
    stall->SetProgress(0.5f);
    stall->OnBuy();
    EXPECT_EQ(stall->GetProgress(), 0.5f);
    EXPECT_EQ(Use(*stall, Villager(30.0f)), std::to_string(EPatternID::PATTERN_BUILD_FAST_FOOD));
    stall->CompleteConstruction();
    EXPECT_EQ(Use(*stall, Villager(30.0f)), std::to_string(EPatternID::PATTERN_EAT_FAST_FOOD));
}

TEST_F(ServiceStallsTest, AStallWithoutItsTrafficPointFailsToStartAndShowsNoSigns)
{
    // The two ways the property can be unusable, missing and of the wrong type, each with its own
    // message.
    const struct {
        bool typed;
        const char* error;
    } cases[] = {{false, "Can't find property 'traffic_pos'"},
                 {true, "Invalid property type 'traffic_pos' ('Control Point' expected, found 'String')"}};
    for (const auto& c : cases) {
        PlaceObject* place = Place("FAST_FOOD");
        if (c.typed) {
            ControlsTest::CTestObject(place, &layout.File().GetDocument()).String("traffic_pos", "bottom");
        }
        // Made and started by hand, since Start() is expected to throw and its message has to be
        // caught.
        const ref_ptr<CKXFastFood> stall(new CKXFastFood);
        stall->Init(&level, place, FAST_FOOD);
        EXPECT_EQ(OstrelTest::Thrown([&] { stall->Start(); }), c.error);
        // The payment is still taken as handled after the failed start; it just leaves no sign, as
        // the stall has no anchor to raise it from.
        EXPECT_TRUE(Send81(*stall, new KXObjects::CUserData(-12)));
        EXPECT_TRUE(stall->GetMoneyShow().GetItems().empty());
        stall->Shutdown();
    }
}

// Two payments in one frame: two signs, the second 1.5 s behind; only a number is an amount.
TEST_F(ServiceStallsTest, PaymentsRiseAsMoneySignsSpacedInTime)
{
    PlaceObject* stallPlace = Place("FAST_FOOD");
    AddTrafficPoint(stallPlace, 0.5f, 1.0f);
    const ref_ptr<CKXFastFood> stall = Make(new CKXFastFood, stallPlace, FAST_FOOD);
    // The coffee machine gets no traffic point, and its anchor is the centre of its box: half of
    // 40 and half of 60 give (20, 30).
    const ref_ptr<CKXCoffeMachine> coffee = Make(new CKXCoffeMachine, Place("COFFE_MACHINE", {0, 0, 40, 60}), COFFE_MACHINE);
    EXPECT_EQ(coffee->GetMoneyShow().GetAnchorX(), 20);
    EXPECT_EQ(coffee->GetMoneyShow().GetAnchorY(), 30);
    for (KXObjects::IGameObject* receiver : {static_cast<KXObjects::IGameObject*>(stall.get()),
                                             static_cast<KXObjects::IGameObject*>(coffee.get())}) {
        // The sign list is not reached through the common base, so it is picked by comparing
        // pointers.
        auto& show = receiver == stall.get() ? stall->GetMoneyShow() : coffee->GetMoneyShow();
        // An integer tagged as such and a plain integer are both amounts, and a negative one is
        // shown with its sign kept.
        EXPECT_TRUE(Send81(*receiver, new KXObjects::CUserData(-5, KXObjects::CUserData::kInt)));
        EXPECT_TRUE(Send81(*receiver, new KXObjects::CUserData(7)));
        OstrelTest::CLogCapture log;
        // The float and the missing payload are reported as handled too, yet they only log a
        // warning; the size check below confirms that neither added a sign.
        EXPECT_TRUE(Send81(*receiver, new KXObjects::CUserData(2.5f)));
        EXPECT_TRUE(Send81(*receiver, nullptr));
        EXPECT_NE(log.Text().find("WARNING: telegram 81 without an amount of money is ignored"), std::string::npos);
        ASSERT_EQ(show.GetItems().size(), 2u);
        EXPECT_EQ(show.GetItems()[0].value, -5);
        EXPECT_EQ(show.GetItems()[0].age, 0.0f);
        EXPECT_EQ(show.GetItems()[1].value, 7);
        // A negative age is the waiting time: one second of update brings it to -0.5, so this sign
        // still has half a second to wait.
        EXPECT_EQ(show.GetItems()[1].age, -1.5f);
        receiver->Update(1.0f, 1.0f);
        EXPECT_EQ(show.GetItems()[1].age, -0.5f);
    }
    // The signs and their font go with the level's shutdown.
    coffee->Shutdown();
    EXPECT_TRUE(coffee->GetMoneyShow().GetItems().empty());
    EXPECT_EQ(coffee->GetMoneyShow().GetFont(), nullptr);
    // Another message still reaches the building.
    const ref_ptr<KXObjects::CTelegram> begin(new KXObjects::CTelegram(nullptr, stall.get(), 15, nullptr, -1.0f));
    // A volume is set first so that the construction started by the next message has work to do.
    stall->SetBuildVolume(10);
    stall->HandleTelegram(begin.get());
    EXPECT_TRUE(stall->IsConstructionBegun());
}

// The preview shows while the item is on sale; an item taken off sale unbought leaves none.
TEST_F(ServiceStallsTest, TheMachinesShowAPreviewWhileTheirItemIsOnSale)
{
    // Fatal, since the items below are placed in this shop.
    ASSERT_NE(level.GetShop(), nullptr);
    const ref_ptr<CKXCoffeMachine> coffee = Make(new CKXCoffeMachine, Place("COFFE_MACHINE"), COFFE_MACHINE);
    const ref_ptr<CKXGameMachine> game = Make(new CKXGameMachine, Place("GAME_MACHINE"), GAME_MACHINE);
    const struct {
        KXObjects::CKXServiceMachine* machine;
        int32_t item;
        float alpha;
    } cases[] = {{coffee.get(), EShopItems::SHOP_COFFE_MACHINE, 0.7f}, {game.get(), EShopItems::SHOP_GAME_MACHINE, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // With no shop item assigned yet, drawing leaves the machine opaque and shows no preview.
        c.machine->Draw();
        EXPECT_FALSE(c.machine->IsDrawHidden());
        EXPECT_EQ(c.machine->GetAlpha(), 1.0f);
        CShopBaseItem& item = OnSale(c.item);
        c.machine->SetShopItemIndex(c.item);
        c.machine->Draw();
        // The preview belongs to drawing alone: the machine is drawn half transparent while its
        // own visibility stays off.
        EXPECT_TRUE(c.machine->IsDrawHidden());
        EXPECT_FALSE(c.machine->IsVisible());
        EXPECT_EQ(c.machine->GetAlpha(), c.alpha);
        // The preview state is worked out anew at each draw, so taking the item off sale needs
        // only another Draw() to restore full opacity.
        item.enabled = false;
        c.machine->Draw();
        EXPECT_FALSE(c.machine->IsDrawHidden());
        EXPECT_EQ(c.machine->GetAlpha(), 1.0f);
        item.enabled = true;
        // Drawn once more as a preview before the purchase, so that the checks after it prove the
        // preview's alpha does not stick to the bought machine.
        c.machine->Draw();
        item.bought = true;
        c.machine->OnBuy();
        c.machine->Draw();
        EXPECT_TRUE(c.machine->IsVisible());
        EXPECT_EQ(c.machine->GetAlpha(), 1.0f);
        // Hovered while dragging, the placed object answers; otherwise the hover is taken quietly.
        EXPECT_TRUE(c.machine->OnMouseOver(false));
    }
}

// The cloakroom's 12-byte header after the building's record, the others' 0x0123 after their
// base's, and no money signs; a record with another id is refused.
TEST_F(ServiceStallsTest, EachRecordEndsWithItsEmptyChunk)
{
    PlaceObject* stallPlace = Place("FAST_FOOD");
    AddTrafficPoint(stallPlace, 0.5f, 1.0f);
    const ref_ptr<CKXCloakroom> cloakroom = Make(new CKXCloakroom, Place("CLOAKROOM"), CLOAKROOM);
    const ref_ptr<CKXCoffeMachine> coffee = Make(new CKXCoffeMachine, Place("COFFE_MACHINE"), COFFE_MACHINE);
    const ref_ptr<CKXGameMachine> game = Make(new CKXGameMachine, Place("GAME_MACHINE"), GAME_MACHINE);
    const ref_ptr<CKXFastFood> stall = Make(new CKXFastFood, stallPlace, FAST_FOOD);
    const ref_ptr<CKXWaterDrinkPlace> water = Make(new CKXWaterDrinkPlace, Place("WELL"), WELL);
    // A sign is rising on the coffee machine when it is saved, and its record must still end in an
    // empty chunk.
    Send81(*coffee, new KXObjects::CUserData(-5));
    // The base's own record of the same object, written without the class's part.
    const auto asBuilding = [](KXObjects::IGameObject& object, Ostrel::CArchive& archive) {
        // The qualified name bypasses virtual dispatch, so only the building's part is written.
        // The cast is unchecked: this function may be paired only with objects that really are
        // buildings.
        static_cast<KXObjects::CKXBuilding&>(object).KXObjects::CKXBuilding::Serialize(archive);
    };
    const auto asPlaced = [](KXObjects::IGameObject& object, Ostrel::CArchive& archive) {
        static_cast<KXObjects::CGamePlaceObject&>(object).KXObjects::CGamePlaceObject::Serialize(archive);
    };
    // The ids are listed byte by byte, lowest first, as they lie in the record: 0x01, 0x1C is
    // 0x1C01. The last column separates the classes whose chunk reports a wrong id by name from
    // those that refuse without a text.
    const struct {
        KXObjects::IGameObject* object;
        void (*base)(KXObjects::IGameObject&, Ostrel::CArchive&);
        uint8_t id[4];
        bool scoped;
    } cases[] = {
        {cloakroom.get(), asBuilding, {0x01, 0x1C, 0, 0}, true},
        {coffee.get(), asPlaced, {0x23, 0x01, 0, 0}, true},
        {game.get(), asPlaced, {0x23, 0x01, 0, 0}, true},
        {stall.get(), asBuilding, {0x23, 0x01, 0, 0}, false},
        {water.get(), asPlaced, {0x23, 0x01, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->GetId());
        const std::vector<uint8_t> bytes = Save(*c.object);
        Ostrel::CMemoryFile file;
        {
            // The archive is closed by the end of this scope before the buffer is read.
            Ostrel::CArchive archive(file, true);
            c.base(*c.object, archive);
        }
        const std::vector<uint8_t> base(file.GetBuffer(), file.GetBuffer() + file.GetSize());
        // The class adds exactly 12 bytes to its base's record: four for the id and eight zero
        // bytes. Anything more would mean that extra state, such as a sign, had been saved.
        ASSERT_EQ(bytes.size(), base.size() + 12);
        const std::vector<uint8_t> tail(bytes.end() - 12, bytes.end());
        EXPECT_EQ(tail, (std::vector<uint8_t>{c.id[0], c.id[1], c.id[2], c.id[3], 0, 0, 0, 0, 0, 0, 0, 0}));
        // "(none)" stands for a load that raised no error, which is different from the empty text
        // expected of a silent refusal below.
        EXPECT_EQ(Load(*c.object, bytes), "(none)");
        std::vector<uint8_t> wrong = bytes;
        // Only the lowest byte of the id is changed, turning 0x0123 into 0x0124 and 0x1C01 into
        // 0x1C24; the base's part stays intact, so the refusal must come from the class's own
        // chunk.
        wrong[bytes.size() - 12] = 0x24;
        const std::string refused = Load(*c.object, wrong);
        if (c.scoped) {
            EXPECT_NE(refused.find("Wrong Chunk ID"), std::string::npos) << refused;
        } else {
            EXPECT_EQ(refused, "");
        }
        // A header cut short: the stall and the water place refuse it themselves; the scoped chunk
        // reads nothing and leaves the rest to the level's check of the record's end.
        for (size_t cut = base.size(); cut < bytes.size() && !c.scoped; ++cut) {
            // The cuts run from no header at all to 11 of its 12 bytes, with the base's record
            // always whole.
            const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(Load(*c.object, shorter), "") << cut;
        }
    }
}

// A child of 6 and an adult of 40 get the same pattern, and no purchase or construction is needed
// first, unlike at the stall.
TEST_F(ServiceStallsTest, EveryVillagerDrinksAtTheWaterPlace)
{
    const ref_ptr<CKXWaterDrinkPlace> water = Make(new CKXWaterDrinkPlace, Place("WELL"), WELL);
    for (const float age : {6.0f, 40.0f}) {
        EXPECT_EQ(Use(*water, Villager(age)), std::to_string(EPatternID::PATTERN_DRINK_WATER));
    }
}

} // namespace
