// The decorations, placeholders, statues, vases and river water: made by name, their flags, what
// a dropped villager gets, the vase's cursors, the fixed statue's presentation, the river's circles
// and click splash, and their records with wrong ids and cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "game/world/decor/DecorObjects.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/decor/DecorFixture.h"
#include "tests/game/world/level/LevelTestScreen.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// The type registry is a single shared instance, so finding the base object type in it serves as
// the sign that the startup registrations have already run. Without that check a second caller in
// the same process would register the types again.
void EnsureRegistered()
{
    if (Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::IGameObject") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
    }
}

// Serialize is one method for both directions: the archive the helper passes in decides whether it
// writes, as here, or reads, as in LoadObject.
std::vector<uint8_t> SaveObject(IGameObject& object)
{
    return DecorTest::Save([&](Ostrel::CArchive& archive) { object.Serialize(archive); });
}

// Gives "(none)" when the record was read through without an error, and otherwise the text of the
// error. A refused record therefore shows up as a string to compare and does not end the test.
std::string LoadObject(IGameObject& object, const std::vector<uint8_t>& bytes)
{
    return DecorTest::Load([&](Ostrel::CArchive& archive) { object.Serialize(archive); }, bytes);
}

// The object gets the address of the level, not a share in it, so tests declare the level before
// the objects they make and locals are destroyed in the opposite order.
template <typename T>
ref_ptr<T> Made(CKXLevel& level, int32_t id)
{
    ref_ptr<T> object(new T());
    object->Init(&level, nullptr, id);
    return object;
}

TEST(DecorObjectsTest, EachClassIsMadeByNameWithItsStartingFlags)
{
    EnsureRegistered();
    // Flags as the object has them straight after creation, with no Init call. Only the decoration
    // starts hidden and deaf to the mouse.
    const struct {
        const char* name;
        bool visible;
        bool hoverAble;
    } kinds[] = {{"KXObjects::CKXDecorObj", false, false},    {"KXObjects::CKXDummyObject", true, true},
                 {"KXObjects::CKXStatue", true, true},        {"KXObjects::CKXStatueStatic", true, true},
                 {"KXObjects::CKXFlowersVazon", true, true}, {"KXObjects::CKXRiverWater", true, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ref_ptr<IGameObject> made = CreateObjectByClassName(kind.name);
        // A dynamic_cast of a null pointer is null too, so this one check catches both an
        // unregistered name and a class outside the CGamePlaceObject family. It must be an ASSERT
        // because the next lines dereference the object.
        ASSERT_NE(dynamic_cast<KXObjects::CGamePlaceObject*>(made.get()), nullptr);
        EXPECT_EQ(made->IsVisible(), kind.visible);
        EXPECT_EQ(made->IsHoverAble(), kind.hoverAble);
    }
    // The rain's drawing objects are not made by name.
    EXPECT_EQ(Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::CKXRainSpot"), nullptr);
}

TEST(DecorObjectsTest, DroppedVillagersAreTakenWithNothingToDoExceptByStatuesWithoutAPattern)
{
    CKXLevel level(nullptr, nullptr);
    // A plain IGameObject stands in for the unit, so only the part of UseByUnit that does not
    // depend on the unit's class is exercised.
    const ref_ptr<IGameObject> villager(new IGameObject());
    EXPECT_TRUE(Made<KXObjects::CKXDecorObj>(level, 7001)->UseByUnit(villager, 0, 0));
    EXPECT_TRUE(Made<KXObjects::CKXDummyObject>(level, 7002)->UseByUnit(villager, 0, 0));
    EXPECT_TRUE(Made<KXObjects::CKXStatue>(level, 7003)->UseByUnit(villager, 0, 0));
    // Something other than a villager gets no pattern from the vase, and is taken all the same.
    EXPECT_TRUE(Made<KXObjects::CKXFlowersVazon>(level, 7004)->UseByUnit(villager, 0, 0));
    // A pattern of 0 means the statue has none to watch. The same number then predicts UseByUnit:
    // STATUE_CAT has 149 and takes the unit, SQUARE_FLOWERS has 0 and returns false.
    const struct {
        int32_t id;
        int32_t pattern;
    } statues[] = {{STATUE_EAGLE_LEFT, 147},   {STATUE_EAGLE_RIGHT, 148},   {STATUE_VENERA_LEFT, 145},
                   {STATUE_VENERA_RIGHT, 146}, {STATUE_FLAMINGO_LEFT, 0},   {STATUE_FLAMINGO_RIGHT, 0},
                   {STATUE_CAT, 149},          {SQUARE_FLOWERS, 0}};
    for (const auto& statue : statues) {
        SCOPED_TRACE(statue.id);
        EXPECT_EQ(KXObjects::CKXStatueStatic::WatchPatternOf(statue.id), statue.pattern);
        EXPECT_EQ(Made<KXObjects::CKXStatueStatic>(level, statue.id)->UseByUnit(villager, 0, 0), statue.pattern != 0);
    }
    // The temporary objects above are gone by now, so a count of 1 shows that no call left a
    // reference to the unit behind.
    EXPECT_EQ(villager->GetRefCount(), 1);
}

TEST(DecorObjectsTest, AFixedStatueShowsItsPurchaseOnceWhenItBecomesVisible)
{
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<KXObjects::CKXStatueStatic> statue = Made<KXObjects::CKXStatueStatic>(level, STATUE_CAT);
    // A fixed statue starts visible, so it has to be hidden before the first Update, which would
    // otherwise count as its appearance and buy it at once.
    statue->SetVisible(false);
    statue->Update(0.1f, 0.0f);
    EXPECT_FALSE(statue->IsBought());
    EXPECT_EQ(statue->GetFlicker(), nullptr);
    statue->SetVisible(true);
    statue->Update(0.1f, 0.0f);
    EXPECT_TRUE(statue->IsBought());
    ASSERT_NE(statue->GetFlicker(), nullptr);
    // Holding a reference keeps the first flicker alive. If Update replaced it, the new one could
    // not land at the same address and make the comparison below pass by accident.
    const ref_ptr<KXObjects::CKXObjectFlicker> blink = statue->GetFlicker();
    statue->Update(0.1f, 0.0f);
    EXPECT_EQ(statue->GetFlicker(), blink);
    // Hiding it again does not take the purchase back.
    statue->SetVisible(false);
    statue->Update(0.1f, 0.0f);
    EXPECT_TRUE(statue->IsBought());
}

TEST(DecorObjectsTest, TheFixedStatuesRecordKeepsBoughtAndAVersionZeroChunkPlaysThePurchaseAgain)
{
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<KXObjects::CKXStatueStatic> statue = Made<KXObjects::CKXStatueStatic>(level, STATUE_CAT);
    // Saved before the purchase to show that bought is stored as a value in a fixed place: the
    // record has the same length either way and only its content differs.
    const std::vector<uint8_t> fresh = SaveObject(*statue);
    statue->OnBuy();
    const std::vector<uint8_t> bytes = SaveObject(*statue);
    ASSERT_EQ(bytes.size(), fresh.size());
    EXPECT_EQ(bytes.back(), 1);
    uint32_t header[3];
    // The record ends with a 12-byte chunk header of three 32-bit words and one byte for bought,
    // hence 13 from the end. The words are copied out because their position in the buffer need
    // not be aligned for a uint32_t.
    std::memcpy(header, bytes.data() + bytes.size() - 13, sizeof(header));
    EXPECT_EQ(header[0], 0x0123u);
    EXPECT_EQ(header[1], 1u);
    EXPECT_EQ(header[2], 1u);

    const ref_ptr<KXObjects::CKXStatueStatic> loaded = Made<KXObjects::CKXStatueStatic>(level, STATUE_CAT);
    EXPECT_EQ(LoadObject(*loaded, bytes), "(none)");
    EXPECT_TRUE(loaded->IsBought());
    // The statue is visible here, yet no flicker is made: a purchase that came from the record
    // counts as already presented.
    loaded->Update(0.1f, 0.0f);
    EXPECT_EQ(loaded->GetFlicker(), nullptr);

    // Version 0 has no byte: bought stays clear and the statue is presented once more.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 1);
    // With the last byte gone the header is the final 12 bytes. For a record of 113 bytes, old has
    // 112, at is 100, the id stays in bytes 100 to 103, and bytes 104 to 111 are zeroed.
    const size_t at = old.size() - 12;
    std::memset(old.data() + at + 4, 0, 8);
    const ref_ptr<KXObjects::CKXStatueStatic> older = Made<KXObjects::CKXStatueStatic>(level, STATUE_CAT);
    EXPECT_EQ(LoadObject(*older, old), "(none)");
    EXPECT_FALSE(older->IsBought());
    older->Update(0.1f, 0.0f);
    EXPECT_TRUE(older->IsBought());
    EXPECT_NE(older->GetFlicker(), nullptr);
}

// Each class's own chunk after its base's record: 12 bytes, another id refused with the class's
// text, and the record cut short inside it refused too.
TEST(DecorObjectsTest, TheEmptyChunksAddTwelveBytesAndRefuseAnotherId)
{
    CKXLevel level(nullptr, nullptr);
    const struct {
        const char* name;
        std::function<ref_ptr<IGameObject>()> make;
        // Makes an object of the direct base class with its flags set to the derived class's
        // starting values. The flags are part of the base's record, so without this the two saves
        // would differ before the extra chunk is reached.
        std::function<ref_ptr<IGameObject>()> base;
        std::string wrongId;
    } kinds[] = {
        {"decoration", [&] { return ref_ptr<IGameObject>(Made<KXObjects::CKXDecorObj>(level, 7001)); },
         [&] {
             auto plain = Made<KXObjects::CGamePlaceObject>(level, 7001);
             plain->SetVisible(false);
             return ref_ptr<IGameObject>(plain);
         },
         ""},
        {"placeholder", [&] { return ref_ptr<IGameObject>(Made<KXObjects::CKXDummyObject>(level, 7001)); },
         [&] {
             auto plain = Made<KXObjects::CGamePlaceObject>(level, 7001);
             plain->SetHoverAble(true);
             return ref_ptr<IGameObject>(plain);
         },
         "Wrong Chunk ID. Expected '291', Receive: '292'"},
        {"movable statue", [&] { return ref_ptr<IGameObject>(Made<KXObjects::CKXStatue>(level, 7001)); },
         [&] {
             auto plain = Made<KXObjects::CKXDragableObj>(level, 7001);
             plain->SetVisible(true);
             plain->SetHoverAble(true);
             return ref_ptr<IGameObject>(plain);
         },
         ""},
        {"vase", [&] { return ref_ptr<IGameObject>(Made<KXObjects::CKXFlowersVazon>(level, 7001)); },
         [&] {
             auto plain = Made<KXObjects::CKXDragableObj>(level, 7001);
             plain->SetHoverAble(true);
             return ref_ptr<IGameObject>(plain);
         },
         ""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ref_ptr<IGameObject> object = kind.make();
        const std::vector<uint8_t> bytes = SaveObject(*object);
        const std::vector<uint8_t> base = SaveObject(*kind.base());
        // An ASSERT, since the code below uses base.size() as the offset of the class's own chunk
        // and reads 12 bytes from there.
        ASSERT_EQ(bytes.size(), base.size() + 12u);
        EXPECT_TRUE(std::equal(base.begin(), base.end(), bytes.begin()));
        // An empty chunk is a bare header: the id 0x0123 followed by two zero words, with no
        // payload after them.
        const uint32_t tail[3] = {0x0123u, 0u, 0u};
        EXPECT_EQ(std::memcmp(bytes.data() + base.size(), tail, sizeof(tail)), 0);

        EXPECT_EQ(LoadObject(*kind.make(), bytes), "(none)");
        std::vector<uint8_t> wrong = bytes;
        // The id is stored low byte first, so replacing 0x23 with 0x24 turns 0x0123 into 0x0124,
        // which is 291 into 292 in the placeholder's message.
        wrong[base.size()] = 0x24;
        EXPECT_EQ(LoadObject(*kind.make(), wrong), kind.wrongId);
        // Twelve cuts, from a record that stops right after the base's part to one that lacks only
        // the last header byte. Each is read into a new object, so a partly read one cannot
        // influence the next.
        for (size_t size = base.size(); size < bytes.size(); ++size) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const std::string text = LoadObject(*kind.make(), cut);
            EXPECT_NE(text, "(none)") << size;
        }
        // What follows the record is left for the next object.
        std::vector<uint8_t> followed = bytes;
        followed.push_back(0x5A);
        Ostrel::CMemoryFile in(followed.data(), static_cast<int>(followed.size()));
        Ostrel::CArchive archive(in, false);
        kind.make()->Serialize(archive);
        // With the extra byte the buffer is one longer than the record. The position must stop at
        // the record's own length, leaving 0x5A unread.
        EXPECT_EQ(in.Tell(), static_cast<int>(bytes.size()));
    }
}

TEST(DecorObjectsTest, TheVaseShowsThePickUpCursorWhileCarriedAndElseTheHand)
{
    // The screen outlives the level, which lets go of it as it unloads.
    LevelDouble::CTestScreen screen;
    CKXLevel level(nullptr, nullptr);
    screen.width = 1024;
    screen.height = 768;
    screen.mouse.insideWindow = true;
    screen.mouse.x = 400;
    screen.mouse.y = 300;
    level.SetScreen(&screen);
    // A paused frame reads the mouse (in the play area) and nothing else.
    level.SetPaused(true);
    level.Update(0.0f, 0.0f);
    level.SetPaused(false);
    const ref_ptr<KXObjects::CKXFlowersVazon> vase = Made<KXObjects::CKXFlowersVazon>(level, 7001);
    // Cursor 0 is a known start value, so the 3 expected below can only come from OnMouseOver.
    level.SetCursor(0);
    EXPECT_TRUE(vase->OnMouseOver(false));
    EXPECT_EQ(level.GetCursor(), 3);
    // While the mouse drags something the cursor is left alone.
    level.SetCursor(0);
    EXPECT_TRUE(vase->OnMouseOver(true));
    EXPECT_EQ(level.GetCursor(), 0);
    // Picking up follows the order of a real click: the vase is hovered, then selected, then the
    // button is released. Only after the release is it carried.
    vase->SetHovered(true);
    vase->OnSelect();
    vase->OnClickRelease();
    ASSERT_TRUE(vase->IsPickedUp());
    EXPECT_TRUE(vase->OnMouseOver(false));
    EXPECT_EQ(level.GetCursor(), 7);
    // Once hidden, the vase no longer answers the mouse: OnMouseOver returns false where the
    // visible vase returned true, carried or not.
    vase->SetVisible(false);
    vase->OnClickRelease();
    EXPECT_FALSE(vase->OnMouseOver(false));
}

// One river on an opened level, with the mouse inside the window at 400, 300. The screen is a
// member, so it is still alive while TearDown runs, after which the fixture's members are
// destroyed.
class RiverWaterTest : public DecorTest::CDecorFixture {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs,
        // so river may be null there.
        ASSERT_EQ(Open(), "(none)");
        river = Made<KXObjects::CKXRiverWater>(*level, RIVER_WATER_1);
        screen.width = 1024;
        screen.height = 768;
        screen.mouse.insideWindow = true;
        screen.mouse.x = 400;
        screen.mouse.y = 300;
        level->SetScreen(&screen);
        // A paused frame reads the mouse and nothing else.
        level->SetPaused(true);
        level->Update(0.0f, 0.0f);
        level->SetPaused(false);
    }

    void TearDown() override
    {
        // The river is released first because it was initialised with the level that the base
        // fixture looks after.
        river = nullptr;
        DecorTest::CDecorFixture::TearDown();
    }

    LevelDouble::CTestScreen screen;
    ref_ptr<KXObjects::CKXRiverWater> river;
};

TEST_F(RiverWaterTest, AFreshClickStartsOneCircleUnderTheMouseAndTheRiverIsNeverHovered)
{
    EXPECT_FALSE(river->OnMouseOver(false));
    EXPECT_TRUE(river->GetCircles().empty());
    // The event stays in the list until the test clears it, so each OnMouseOver call below sees
    // the same fresh press. That makes the drag and the menu lock the only reasons for no circle.
    screen.mouse.leftEvents = {true};
    // Dragging, the map locked: no circle.
    EXPECT_FALSE(river->OnMouseOver(true));
    level->SetMenuLock(true);
    EXPECT_FALSE(river->OnMouseOver(false));
    EXPECT_TRUE(river->GetCircles().empty());
    level->SetMenuLock(false);
    EXPECT_FALSE(river->OnMouseOver(false));
    ASSERT_EQ(river->GetCircles().size(), 1u);
    CKXGameGlintManager::CEffect* circle = level->GetGlintManager().FindEffect(river->GetCircles()[0]);
    ASSERT_NE(circle, nullptr);
    // The circle keeps the mouse's x and lies 66 higher: a mouse at 400, 300 gives an anchor at
    // 400, 234.
    EXPECT_EQ(circle->anchor.GetPoint(), (Ostrel::Geometry::CPoint{400, 300 - 66}));
    // Held down, the button makes no further circle.
    screen.mouse.leftEvents.clear();
    screen.mouse.leftDown = true;
    EXPECT_FALSE(river->OnMouseOver(false));
    EXPECT_EQ(river->GetCircles().size(), 1u);
    // At most twenty.
    screen.mouse.leftEvents = {true};
    // One circle exists already, so the first 19 clicks fill the list to 20 and the other 11 add
    // nothing.
    for (int click = 0; click < 30; ++click) {
        river->OnMouseOver(false);
    }
    EXPECT_EQ(river->GetCircles().size(), 20u);
}

TEST_F(RiverWaterTest, RainCirclesNeedTheRainAndAViewAndDroppedEffectsAreForgotten)
{
    // A full second without rain leaves the countdown at 0, so it runs only while the flag is set.
    river->Update(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(river->GetSpawnCountdown(), 0.0f);
    level->SetEventFlag(ELevelEvent::IS_RAINING, 1);
    // Without a view shape there is nowhere to start one; the countdown runs all the same.
    river->Update(0.05f, 0.0f);
    EXPECT_TRUE(river->GetCircles().empty());
    EXPECT_FLOAT_EQ(river->GetSpawnCountdown(), 0.1f);
    river->Update(0.05f, 0.0f);
    EXPECT_FLOAT_EQ(river->GetSpawnCountdown(), 0.05f);

    river->AddCircle(100, 100);
    river->AddCircle(200, 100);
    app.graphics.SetRecording(true);
    river->Draw();
    EXPECT_EQ(river->GetCircles().size(), 2u);
    // The river stores only the effects' ids, and the glint manager owns the effects. Removing one
    // there leaves a stale id behind until the next Draw looks it up, fails and drops it.
    level->GetGlintManager().RemoveEffect(river->GetCircles()[0]);
    river->Draw();
    ASSERT_EQ(river->GetCircles().size(), 1u);
    EXPECT_NE(level->GetGlintManager().FindEffect(river->GetCircles()[0]), nullptr);
    river->UpdateSortKey();
    EXPECT_FLOAT_EQ(river->GetSortKey(), 0.0f);
}

} // namespace
