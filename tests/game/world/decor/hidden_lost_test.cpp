// The hidden pictures and the lost objects on a small map: the sets the level makes from their
// layers, appearing while allowed, one click finding every picture under it, the hint's 300-s
// rule, the lost items' placing, finding, hint and task, and their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/decor/FindFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CHiddenCoins;
using KXObjects::CLostHiddenObject;
using KXObjects::CLostObjectsMgr;
using Ostrel::ref_ptr;

class HiddenObjectsTest : public FindTest::CFindTest {
protected:
    // The coins' manager made as the level makes it, appearing every `interval` seconds.
    ref_ptr<CHiddenCoins> MakeCoins(float interval)
    {
        // Both components get the same value, so the countdown is exactly `interval` and can be
        // compared with ==. They are set before the manager is made because it already holds its
        // countdown when this function returns.
        CDef::Get(KXDef::HIDDEN_COINS_APPEAR_INTERVAL).vectorX = interval;
        CDef::Get(KXDef::HIDDEN_COINS_APPEAR_INTERVAL).vectorY = interval;
        ref_ptr<CHiddenCoins> coins(new CHiddenCoins());
        coins->Init(m_level.get(), nullptr, HIDDEN_COINS_MANAGER);
        coins->Start();
        // The reference count lives in the object, so a second ref_ptr built from the raw pointer
        // shares ownership with the first.
        m_level->AddObject(ref_ptr<KXObjects::IGameObject>(coins.get()));
        return coins;
    }

    // Copies the texts in list order, oldest find first, so a test can compare the whole list at
    // once.
    std::vector<std::string> SignTexts() const
    {
        std::vector<std::string> texts;
        for (const CShowItemBase& sign : m_level->GetSignList(CKXLevel::SIGNS_SMALL)->GetItems()) {
            texts.emplace_back(sign.text.c_str());
        }
        return texts;
    }
};

TEST_F(HiddenObjectsTest, TheLevelMakesEachSetFromItsLayerInLayerOrderWithTheirUnionAsBounds)
{
    MakeFindLevel();
    m_level->Load(1);
    // The cast gives null both when the level holds no object with this id and when it holds one
    // of another class.
    auto* coins = dynamic_cast<CHiddenCoins*>(m_level->FindObjectByID(HIDDEN_COINS_MANAGER));
    ASSERT_NE(coins, nullptr);
    ASSERT_EQ(coins->GetItems().size(), 4u);
    for (int32_t index = 0; index < 4; ++index) {
        EXPECT_EQ(coins->GetItems()[static_cast<size_t>(index)].index, index);
        EXPECT_FALSE(coins->GetItems()[static_cast<size_t>(index)].shown);
    }
    // One rectangle covers all four pictures, including the points 305, 305 and 805, 305 and 905,
    // 305 that the click test uses.
    EXPECT_EQ(coins->GetBounds(), (KXObjects::SObjectRect{280, 280, 920, 330}));
    EXPECT_TRUE(coins->IsVisible() && coins->IsHoverAble());
    const auto* butterflies = dynamic_cast<KXObjects::CHiddenButterfly*>(m_level->FindObjectByID(HIDDEN_BUTTERFLY_MANAGER));
    ASSERT_NE(butterflies, nullptr);
    // This layer exists but holds no pictures. Its manager is still made, with an empty list and a
    // zero rectangle.
    EXPECT_TRUE(butterflies->GetItems().empty());
    EXPECT_EQ(butterflies->GetBounds(), (KXObjects::SObjectRect{0, 0, 0, 0}));
    EXPECT_NE(dynamic_cast<KXObjects::CHiddenCollections*>(m_level->FindObjectByID(HIDDEN_COLLECTION_MANAGER)), nullptr);
}

TEST_F(HiddenObjectsTest, AMapWithoutTheLayerSaysSoAndItsSetStaysOff)
{
    // The argument names the layer to leave out of the map.
    MakeFindLevel("HiddenCoins");
    // The capture has to exist before Load, which is where the error is written.
    OstrelTest::CLogCapture log;
    m_level->Load(1);
    EXPECT_TRUE(log.Contains("ERROR: Can't find layer 'HiddenCoins' in place file 'LevelMap.place'")) << log.Text();
    auto* coins = dynamic_cast<CHiddenCoins*>(m_level->FindObjectByID(HIDDEN_COINS_MANAGER));
    ASSERT_NE(coins, nullptr);
    EXPECT_TRUE(coins->IsWithoutLayer());
    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
    // A set with an existing but empty layer raises its event at the first allowed update. One
    // without a layer must not, although its list is just as empty, and IsWithoutLayer tells the
    // two apart.
    coins->Update(1.0f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_COINS_COLLECTED), 0);
}

TEST_F(HiddenObjectsTest, PicturesShowOnlyWhileAllowedAndTheCountIsPublishedEveryUpdate)
{
    MakeFindLevel();
    const ref_ptr<CHiddenCoins> coins = MakeCoins(5.0f);
    EXPECT_EQ(coins->GetAppearCountdown(), 5.0f);
    CDefValue& define = CDef::Get(KXDef::G_NUM_COINS_FOUND);
    // 77 and a cleared changed flag are marks: finding 0 and true afterwards proves that Update
    // wrote the define, even though the set is not allowed yet.
    define.intValue = 77;
    define.changed = false;
    // Ten seconds are twice the interval, yet the countdown stays at 5 because time does not count
    // until the event flag allows the set.
    coins->Update(10.0f, 0.0f);
    EXPECT_EQ(define.intValue, 0);
    EXPECT_TRUE(define.changed);
    EXPECT_EQ(coins->GetAppearCountdown(), 5.0f);

    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
    coins->Update(4.0f, 0.0f);
    const auto shown = [&] {
        int count = 0;
        for (const KXObjects::CHiddenItem& item : coins->GetItems()) {
            count += item.shown ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(shown(), 0);
    // 4 of the 5 seconds have passed, so this step overshoots by one. One picture appears and the
    // countdown starts again at the full 5, without carrying the extra second over.
    coins->Update(2.0f, 0.0f);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(coins->GetAppearCountdown(), 5.0f);
    // Only a hidden picture may be picked: with one left, the picks go on every frame until it is.
    for (KXObjects::CHiddenItem& item : coins->GetItems()) {
        item.shown = true;
    }
    coins->GetItems()[3].shown = false;
    // A fixed seed makes the sequence of picks repeatable.
    Ostrel::GetRandomGenerator().Seed(7);
    // Each 6-second step outlasts the 5-second interval, so each call has a chance to pick. The
    // limit of 200 turns a picture that never appears into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 200 && !coins->GetItems()[3].shown; ++frame) {
        coins->Update(6.0f, 0.0f);
    }
    EXPECT_TRUE(coins->GetItems()[3].shown);
}

TEST_F(HiddenObjectsTest, OneClickFindsEveryPictureUnderItWithASignEachAndOneJingle)
{
    MakeFindLevel();
    // The long interval keeps pictures from appearing by themselves, so only those the test marks
    // as shown can be found.
    const ref_ptr<CHiddenCoins> coins = MakeCoins(1000.0f);
    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
    coins->GetItems()[0].shown = true;
    coins->GetItems()[1].shown = true;

    // Hovering alone changes the cursor and finds nothing.
    Press(false);
    EXPECT_FALSE(coins->HitTest(305, 305));
    EXPECT_EQ(m_level->GetCursor(), 2);
    EXPECT_FALSE(coins->GetItems()[0].found);

    Press(true);
    // The point lies in both picture 0 and picture 1. HitTest returns false even when it finds
    // something, so the result has to be read from the items.
    EXPECT_FALSE(coins->HitTest(305, 305));
    EXPECT_TRUE(coins->GetItems()[0].found);
    EXPECT_TRUE(coins->GetItems()[1].found);
    EXPECT_EQ(m_host.coins->GetFoundCount(), 2);
    // Each find adds its own sign with the running count over the size of the set, so two finds in
    // one click give 1/4 and then 2/4.
    EXPECT_EQ(SignTexts(), (std::vector<std::string>{"1/4", "2/4"}));
    EXPECT_TRUE(m_level->HasObjectSound(KXData::JING_HIDDEN_OBJECT_FINDED, coins.get()));
    // Two pictures were found, but the object has a single sound entry.
    EXPECT_EQ(m_level->GetObjectSoundCount(), 1u);

    // A hidden picture and one under a locked map are not found.
    EXPECT_FALSE(coins->HitTest(805, 305));
    coins->GetItems()[2].shown = true;
    m_level->SetScriptLock(true);
    coins->HitTest(805, 305);
    EXPECT_FALSE(coins->GetItems()[2].found);
    m_level->SetScriptLock(false);

    // Without the interior's collection the find is still kept, and the sign counts the set.
    m_host.coins = nullptr;
    coins->HitTest(805, 305);
    EXPECT_TRUE(coins->GetItems()[2].found);
    EXPECT_EQ(SignTexts(), (std::vector<std::string>{"1/4", "2/4", "3/4"}));

    // Three of the four are found, which is not enough for the event. After the last one, Update
    // publishes the count of 4 and raises it.
    coins->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_COINS_COLLECTED), 0);
    coins->GetItems()[3].shown = true;
    coins->HitTest(905, 305);
    coins->Update(0.1f, 0.0f);
    EXPECT_EQ(CDef::Get(KXDef::G_NUM_COINS_FOUND).intValue, 4);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_COINS_COLLECTED), 1);
}

TEST_F(HiddenObjectsTest, AnEmptySetRaisesItsEventAtItsFirstAllowedUpdate)
{
    MakeFindLevel();
    m_level->Load(1);
    KXObjects::IGameObject* butterflies = m_level->FindObjectByID(HIDDEN_BUTTERFLY_MANAGER);
    // Zero found of zero pictures already counts as complete, so only the missing permission holds
    // the event back here.
    butterflies->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_BUTTERFLY_COLLECTED), 0);
    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_BUTTERFLY, 1);
    butterflies->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_BUTTERFLY_COLLECTED), 1);
}

TEST_F(HiddenObjectsTest, APictureShownForExactly300SecondsIsNotHintedAndOneStepLaterItIs)
{
    MakeFindLevel();
    // With no further picture due for 100000 seconds, item 2 is the only one that can be hinted.
    const ref_ptr<CHiddenCoins> coins = MakeCoins(100000.0f);
    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
    coins->GetItems()[2].shown = true;
    float now = 0.0f;
    // The hint keeps to the level's frames: the level updates the manager.
    for (int frame = 0; frame < 600; ++frame) {
        now += 0.5f;
        m_level->Update(0.5f, now);
    }
    ASSERT_EQ(coins->GetItems()[2].visibleTime, 300.0f);
    // The comparison is strict: 300.0 is not yet over the limit, while the 300.5 reached by the
    // next step is.
    EXPECT_EQ(coins->GetHintedItem(), -1);
    EXPECT_EQ(coins->GetHintWait(), KXObjects::CHiddenObjectsMgr::kFirstHintWait);
    m_level->Update(0.5f, now + 0.5f);
    EXPECT_EQ(coins->GetHintedItem(), 2);
    // Showing the hint changes the wait from the first-hint time to the time a hint stays up, and
    // its clock starts again from 0.
    EXPECT_EQ(coins->GetHintWait(), KXObjects::CHiddenObjectsMgr::kHintShown);
    EXPECT_EQ(coins->GetHintClock(), 0.0f);
}

TEST_F(HiddenObjectsTest, TheRecordKeepsThePicturesAndRefusesDamagedSaves)
{
    MakeFindLevel();
    const ref_ptr<CHiddenCoins> coins = MakeCoins(8.0f);
    coins->GetItems()[1].shown = true;
    coins->GetItems()[1].visibleTime = 12.5f;
    coins->GetItems()[2].shown = true;
    coins->GetItems()[2].found = true;
    m_level->SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
    // Setting found on an item does not touch the manager's count, which Update recomputes. A step
    // of zero seconds does that without moving the countdown or visibleTime, so the values
    // compared below stay exact.
    coins->Update(0.0f, 0.0f);
    ASSERT_EQ(coins->GetFoundCount(), 1);
    const std::vector<uint8_t> bytes = MapKinds::Save(*coins);

    const ref_ptr<CHiddenCoins> loaded(new CHiddenCoins());
    loaded->Init(m_level.get(), nullptr, HIDDEN_COINS_MANAGER);
    // Start comes before Load because the record is laid over pictures that must already exist: it
    // is applied only if their number matches the saved one.
    loaded->Start();
    ASSERT_EQ(MapKinds::Load(*loaded, bytes), "(none)");
    EXPECT_EQ(loaded->GetAppearCountdown(), 8.0f);
    EXPECT_TRUE(loaded->GetItems()[1].shown);
    EXPECT_EQ(loaded->GetItems()[1].visibleTime, 12.5f);
    EXPECT_TRUE(loaded->GetItems()[2].found);
    EXPECT_EQ(loaded->GetHintWait(), KXObjects::CHiddenObjectsMgr::kFirstHintWait);

    // A save of a layer of another size keeps the pictures as the map made them; the count read
    // stays until the next update.
    const ref_ptr<CHiddenCoins> smaller(new CHiddenCoins());
    smaller->Init(m_level.get(), nullptr, HIDDEN_COINS_MANAGER);
    smaller->Start();
    // Three pictures now face a record of four. The load succeeds, but the saved picture states
    // are not applied.
    smaller->GetItems().pop_back();
    ASSERT_EQ(MapKinds::Load(*smaller, bytes), "(none)");
    EXPECT_FALSE(smaller->GetItems()[1].shown);
    EXPECT_FALSE(smaller->GetItems()[2].found);
    EXPECT_EQ(smaller->GetFoundCount(), 1);

    std::vector<uint8_t> wrongId = bytes;
    const uint32_t chunk = KXObjects::CHiddenObjectsMgr::kSaveChunkId;
    // The chunk follows data of varying length, so its place is found by searching for the id's
    // bytes. Changing the first byte of the match gives another id.
    for (size_t at = 0; at + 4 <= wrongId.size(); ++at) {
        if (std::memcmp(&wrongId[at], &chunk, 4) == 0) {
            wrongId[at] = 0x26;
            break;
        }
    }
    EXPECT_NE(MapKinds::Load(*loaded, wrongId), "(none)");
    // Cuts the record at each length from 0 to one byte short of complete. A new manager per cut
    // keeps what an earlier attempt read out of the next one.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const ref_ptr<CHiddenCoins> cut(new CHiddenCoins());
        cut->Init(m_level.get(), nullptr, HIDDEN_COINS_MANAGER);
        cut->Start();
        EXPECT_NE(MapKinds::Load(*cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size))),
                  "(none)");
    }
}

// --- Lost objects --------------------------------------------------------------------------------

class LostObjectsTest : public FindTest::CFindTest {
protected:
    // A count of -1 takes the whole layer, 0 takes nothing, and a positive number takes that many
    // distinct objects, limited by what the layer holds.
    ref_ptr<CLostObjectsMgr> MakeSearch(int32_t count, const char* layer = "LostRings")
    {
        ref_ptr<CLostObjectsMgr> search(new CLostObjectsMgr());
        search->Init(m_level.get(), nullptr, 0);
        search->Start();
        search->SetItem(EFoodItem::FIND_RING);
        m_level->AddObject(ref_ptr<KXObjects::IGameObject>(search.get()));
        // This throws when the map has no such layer. By then the manager has already been added
        // to the level.
        search->SpawnFromLayer(layer, count);
        return search;
    }

    // The index is the object's position in its layer, which is enough to tell which ones were
    // picked.
    static std::vector<int32_t> Indices(const CLostObjectsMgr& search)
    {
        std::vector<int32_t> indices;
        for (const CLostObjectsMgr::SEntry& entry : search.GetEntries()) {
            indices.push_back(entry.index);
        }
        return indices;
    }
};

TEST_F(LostObjectsTest, TheLayerGivesAllItsObjectsNoneOrDistinctRandomPicks)
{
    MakeFindLevel();
    // The picks use a generator of their own, so seeding the general one would not make them
    // repeatable.
    CLostObjectsMgr::GetPickRandom().Seed(11);
    EXPECT_EQ(Indices(*MakeSearch(-1)), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(MakeSearch(0)->GetEntries().empty());
    // The layer holds five objects: asking for 3 gives 3, and asking for 9 gives all 5.
    for (const int32_t count : {3, 9}) {
        SCOPED_TRACE(count);
        std::vector<int32_t> picked = Indices(*MakeSearch(count));
        // std::unique only compares neighbours, so equal indices have to be brought together
        // first. It returns the end iterator when there were none.
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked.size(), static_cast<size_t>(std::min(count, 5)));
        EXPECT_EQ(std::unique(picked.begin(), picked.end()), picked.end());
    }
    const ref_ptr<CLostObjectsMgr> search = MakeSearch(-1);
    const CLostHiddenObject& item = *search->GetEntries()[0].item;
    EXPECT_EQ(item.GetOwner(), search.get());
    EXPECT_EQ(item.GetFade(), 0.0f);
    EXPECT_TRUE(item.IsVisible() && item.IsHoverAble());
    // The manager itself neither shows nor takes the mouse. The items do both.
    EXPECT_FALSE(search->IsVisible() || search->IsHoverAble());
    // A missing layer is an exception here, whereas the hidden pictures log an error and go on
    // without their set.
    EXPECT_EQ(OstrelTest::Thrown([&] { MakeSearch(2, "LostPearls"); }),
              "Can't find layer 'LostPearls' in place file 'LevelMap.place'");
}

TEST_F(LostObjectsTest, AClickOrADroppedVillagerTakesAnItemAndTheTaskIsDoneWhenNoneIsLeft)
{
    MakeFindLevel();
    const ref_ptr<CLostObjectsMgr> search = MakeSearch(-1);
    // The task watches the manager, and CheckTaskDone is what marks it as done. An Update that
    // empties the list does not by itself finish the task.
    ref_ptr<KXTasks::CTaskObjectWatcher> task(
        new KXTasks::CTaskObjectWatcher(m_level.get(), ref_ptr<KXObjects::IGameObject>(search.get())));
    // A reference into an item the manager holds. It is used only up to the Update below, which
    // takes found items out.
    CLostHiddenObject& first = *search->GetEntries()[0].item;
    // No fresh press, a locked map: the item stays hovered and is not found.
    Press(false);
    EXPECT_TRUE(first.OnMouseOver(false));
    Press(true);
    m_level->SetScriptLock(true);
    EXPECT_TRUE(first.OnMouseOver(false));
    EXPECT_FALSE(first.IsPendingRemoval());
    m_level->SetScriptLock(false);
    // Here false means found: the item stops being hovered and is marked for removal.
    EXPECT_FALSE(first.OnMouseOver(false));
    EXPECT_TRUE(first.IsPendingRemoval());
    // A dropped unit finds the item without any click, and a null unit is accepted.
    EXPECT_TRUE(search->GetEntries()[1].item->UseByUnit(nullptr, 0, 0));
    // Finding only marks an item. Update does the counting, so five items with two marked give 3
    // here.
    search->Update(0.1f, 0.0f);
    EXPECT_EQ(search->GetRemaining(), 3);
    search->CheckTaskDone(task, 0.1f);
    EXPECT_FALSE(task->IsDone());
    // Marks the remaining three. The next Update finds none left and marks the manager itself for
    // removal.
    for (const CLostObjectsMgr::SEntry& entry : search->GetEntries()) {
        entry.item->UseByUnit(nullptr, 0, 0);
    }
    search->Update(0.1f, 0.0f);
    EXPECT_TRUE(search->IsPendingRemoval());
    search->CheckTaskDone(task, 0.1f);
    EXPECT_TRUE(task->IsDone());

    // An item read before its manager has no owner: it is found all the same.
    const ref_ptr<CLostHiddenObject> orphan(new CLostHiddenObject());
    orphan->Init(m_level.get(), nullptr, 0);
    EXPECT_FALSE(orphan->OnMouseOver(false));
    EXPECT_TRUE(orphan->IsPendingRemoval());
}

TEST(LostObjectsSoundTest, EachKindHasItsFindSound)
{
    // The last three rows are values with no sound of their own, including a negative one, and
    // fall back to CROP_DROP.
    const struct {
        int32_t item;
        int32_t sound;
    } rows[] = {{EFoodItem::FIND_BIRD, KXData::FIND_BIRD},       {EFoodItem::FIND_HERB, KXData::FIND_PAPER},
                {EFoodItem::FIND_PERL, KXData::FIND_STONE},      {EFoodItem::FIND_RING, KXData::FIND_JEWEL},
                {EFoodItem::FIND_ROCK, KXData::FIND_STONE},      {EFoodItem::FIND_SPAM, KXData::FIND_PAPER},
                {EFoodItem::FIND_SQUIRELL, KXData::FIND_SQUIRREL}, {EFoodItem::FIND_VCARD, KXData::FIND_PAPER},
                {-1, KXData::CROP_DROP},                          {57, KXData::CROP_DROP},
                {66, KXData::CROP_DROP}};
    for (const auto& row : rows) {
        EXPECT_EQ(CLostHiddenObject::FindSoundFor(row.item), row.sound) << row.item;
    }
}

TEST_F(LostObjectsTest, TheHintRunsOnlyWithThreeOrFewerLeft)
{
    MakeFindLevel();
    const ref_ptr<CLostObjectsMgr> search = MakeSearch(-1);
    // With five left the hint timer does not advance at all, so these 500 seconds are not credited
    // once the number drops.
    search->Update(500.0f, 0.0f);
    EXPECT_EQ(search->GetHintedItem(), nullptr);
    EXPECT_EQ(search->GetHintTimer().time, 0.0f);
    // Two marked items bring the rest down to three, the highest number that still gets a hint.
    // The next Update drops them before it counts its own time, so its 89.5 seconds already count.
    search->GetEntries()[0].item->SetPendingRemoval(true);
    search->GetEntries()[1].item->SetPendingRemoval(true);
    search->Update(89.5f, 0.0f);
    EXPECT_EQ(search->GetHintedItem(), nullptr);
    // 89.5 and 0.5 make exactly 90, and reaching the limit is enough. The pictures' 300-second
    // rule, by contrast, needs the limit to be passed.
    search->Update(0.5f, 0.0f);
    const CLostHiddenObject* hinted = search->GetHintedItem();
    ASSERT_NE(hinted, nullptr);
    EXPECT_EQ(search->GetHintTimer().period, CLostObjectsMgr::kHintShown);
    // The hint ends after 45 seconds and the timer changes to the wait before the next one, which
    // the 15 seconds below complete.
    search->Update(45.0f, 0.0f);
    EXPECT_EQ(search->GetHintedItem(), nullptr);
    EXPECT_EQ(search->GetHintTimer().period, CLostObjectsMgr::kNextHintWait);
    search->Update(15.0f, 0.0f);
    ASSERT_NE(search->GetHintedItem(), nullptr);
    // Finding the hinted item drops the hint at once.
    const_cast<CLostHiddenObject*>(search->GetHintedItem())->SetPendingRemoval(true);
    // A step of zero seconds shows that the hint is dropped because its item was found, not
    // because time ran out.
    search->Update(0.0f, 0.0f);
    EXPECT_EQ(search->GetHintedItem(), nullptr);
    EXPECT_EQ(search->GetRemaining(), 2);
}

TEST_F(LostObjectsTest, ARecordWithTooManyEntriesOrAnotherIdIsRefused)
{
    MakeFindLevel();
    // An empty search gives the shortest record, with a stored count of 0 and no entries after it.
    const ref_ptr<CLostObjectsMgr> search = MakeSearch(0);
    const std::vector<uint8_t> bytes = MapKinds::Save(*search);
    ASSERT_EQ(MapKinds::Load(*search, bytes), "(none)");
    EXPECT_EQ(search->GetItem(), EFoodItem::FIND_RING);
    // The entry count right after the chunk's header: a huge one must not size a list.
    std::vector<uint8_t> huge = bytes;
    const uint32_t id = CLostObjectsMgr::kSaveChunkId;
    // Declared outside the loop because the position is needed afterwards, for the count and for
    // the id.
    size_t at = 0;
    for (; at + 4 <= huge.size(); ++at) {
        if (std::memcmp(&huge[at], &id, 4) == 0) {
            break;
        }
    }
    // Makes sure that the id was found and that the four bytes of the count lie inside the buffer
    // before they are overwritten.
    ASSERT_LT(at + Ostrel::CFileChunk::HEADER_SIZE + 4, huge.size());
    // The largest positive 32-bit signed value, so a check for negative counts alone would let it
    // through.
    const uint32_t count = 0x7FFFFFFF;
    std::memcpy(&huge[at + Ostrel::CFileChunk::HEADER_SIZE], &count, 4);
    EXPECT_NE(MapKinds::Load(*search, huge).find("Serialization ERROR"), std::string::npos);
    huge[at] = 0x3D;
    EXPECT_NE(MapKinds::Load(*search, huge), "(none)");
    // As with the pictures, each shorter length must be refused, here by one manager that takes
    // all the attempts in turn.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_NE(MapKinds::Load(*search, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size))),
                  "(none)");
    }
}

} // namespace
