// The ground item: it fades in over 1.5 s, shows, fades out over its last half second and then
// asks the level to remove it; the start of a hover gives it its full show again; the first live
// villager to pick it up owns it and a second is refused, until the owner dies or lets go; its
// record keeps position and fade. The grass manager spawns only when active and with points.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/decor/GrassObjectManager.h"
#include "game/world/trash/GrassObject.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXGrassObj;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;

class CShortItem final : public CKXGrassObj {
public:
    using CKXGrassObj::CKXGrassObj;
    float GetLifeTime() const override { return showTime; }
    float showTime = 4.0f;
};

class CVillager final : public IGameObject {
public:
    using IGameObject::IGameObject;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return true;
    }
    std::vector<int32_t> heard;
};

class GrassItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        m_level.Load(0);
        m_level.Load(1);
    }
    ref_ptr<CShortItem> Make(float showTime)
    {
        ref_ptr<CShortItem> item(new CShortItem(nullptr, 100, 200));
        item->showTime = showTime;
        item->Init(&m_level, nullptr, 0);
        item->SetBounds({60, 160, 140, 240});
        m_level.AddObject(item);
        return item;
    }
    CKXLevel m_level{nullptr, nullptr};
};

TEST_F(GrassItemTest, ItFadesInShowsFadesOutAndIsRemovedAtItsShowTime)
{
    const ref_ptr<CShortItem> item = Make(4.0f);
    struct SCase {
        float step;
        float alpha;
    };
    for (const SCase& item_ : {SCase{0.75f, 0.5f}, SCase{0.75f, 1.0f}, SCase{2.0f, 1.0f}, SCase{0.25f, 0.5f}}) {
        item->Update(item_.step, 0.0f);
        EXPECT_FLOAT_EQ(item->GetAlpha(), item_.alpha);
    }
    EXPECT_TRUE(item->IsVisible());
    item->Update(0.5f, 0.0f);
    EXPECT_FALSE(item->IsVisible());
    m_level.GetTelegramDispatcher().Update(1.0f, 0.0f);
    EXPECT_EQ(m_level.FindObjectByID(item->GetId()), nullptr);
}

TEST_F(GrassItemTest, AHoverStartOrNoLifeTimeKeepsItShown)
{
    const ref_ptr<CShortItem> hovered = Make(4.0f);
    hovered->Update(3.7f, 0.0f);
    hovered->OnMouseOver(false);
    EXPECT_FLOAT_EQ(hovered->GetFadeCurve()->GetTime(), 1.5f);
    // Only the start of a hover restarts the stretch.
    hovered->Update(1.0f, 0.0f);
    hovered->OnMouseOver(false);
    EXPECT_FLOAT_EQ(hovered->GetFadeCurve()->GetTime(), 2.5f);
    hovered->OnMouseLeave();
    hovered->OnMouseOver(true);
    EXPECT_FLOAT_EQ(hovered->GetFadeCurve()->GetTime(), 1.5f);

    const ref_ptr<CShortItem> lasting = Make(0.0f);
    for (int step = 0; step < 30; ++step) {
        lasting->Update(1.0f, 0.0f);
    }
    EXPECT_TRUE(lasting->IsVisible());
    EXPECT_EQ(lasting->GetAlpha(), 1.0f);
}

TEST_F(GrassItemTest, TheFirstLiveVillagerHoldsItAndASecondIsRefused)
{
    const ref_ptr<CShortItem> item = Make(30.0f);
    ref_ptr<CVillager> first(new CVillager(&m_level));
    ref_ptr<CVillager> second(new CVillager(&m_level));
    item->OnTaken(first);
    EXPECT_EQ(item->GetOwner(), first);
    EXPECT_FALSE(item->IsVisible());
    EXPECT_TRUE(item->IsPendingRemoval());
    item->OnTaken(second);
    m_level.GetTelegramDispatcher().Update(1.0f, 0.0f);
    EXPECT_EQ(second->heard, (std::vector<int32_t>{KXObjects::ETelegramID::CANCEL_COMMAND}));
    EXPECT_EQ(item->GetOwner(), first);
    EXPECT_TRUE(item->HitTest(100, 200));

    // Only the owner lets go; a dead owner owns nothing and a new request is taken.
    item->Release(second);
    EXPECT_FALSE(item->IsVisible());
    item->Release(first);
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->GetOwner(), nullptr);
    item->OnTaken(first);
    first = nullptr;
    EXPECT_EQ(item->GetOwner(), nullptr);
    second->heard.clear();
    item->OnTaken(second);
    m_level.GetTelegramDispatcher().Update(1.0f, 0.0f);
    EXPECT_TRUE(second->heard.empty());
    EXPECT_EQ(item->GetOwner(), second);
}

TEST_F(GrassItemTest, TheHitTestUsesTheSquaredRadiusElseTheBounds)
{
    const ref_ptr<CShortItem> item = Make(30.0f);
    EXPECT_TRUE(item->HitTest(139, 239));
    EXPECT_FALSE(item->HitTest(140, 200));
    item->SetHitRadiusSquared(900);
    EXPECT_TRUE(item->HitTest(129, 200));
    EXPECT_FALSE(item->HitTest(130, 200));
    EXPECT_FALSE(item->HitTest(139, 239));
}

class CCountingManager final : public KXObjects::CBaseGrassObjectManager {
public:
    void SpawnAt(int32_t /*x*/, int32_t /*y*/) override { ++spawned; }
    int spawned = 0;
};

TEST_F(GrassItemTest, TheManagerSpawnsOnlyWhenActiveWithAPlaceAndBelowZero)
{
    const ref_ptr<CCountingManager> manager(new CCountingManager());
    manager->Init(&m_level, nullptr, 0);
    EXPECT_FALSE(manager->IsActive());
    manager->Update(1.0f, 0.0f);
    EXPECT_EQ(manager->GetCountdown(), 0.0f);
    manager->SetActive(true);
    // No position set, then a set without shapes: nothing to spawn at.
    manager->Update(1.0f, 0.0f);
    EXPECT_EQ(manager->spawned, 0);
    EXPECT_NE(manager->SetPlaceSet("NoSuchLayer"), nullptr);
    manager->SpawnNow();
    EXPECT_EQ(manager->spawned, 0);
    manager->SetSpawnDelays(2.0f, 2.0f);
    manager->SetCountdown(1.0f);
    manager->Update(1.0f, 0.0f);
    EXPECT_EQ(manager->GetCountdown(), 0.0f);
}

TEST_F(GrassItemTest, ItsRecordKeepsPositionFadeAndRefusesAnotherChunk)
{
    const ref_ptr<CShortItem> item = Make(10.0f);
    item->SetPosition(321.0f, 654.0f);
    item->Update(2.0f, 0.0f);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        item->Serialize(archive);
    }
    std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    const ref_ptr<CShortItem> loaded(new CShortItem());
    loaded->showTime = 10.0f;
    loaded->Init(&m_level, nullptr, 9999);
    const auto load = [&](const std::vector<uint8_t>& data) {
        Ostrel::CMemoryFile in(data.data(), static_cast<int>(data.size()));
        Ostrel::CArchive archive(in, false);
        return OstrelTest::Thrown([&] { loaded->Serialize(archive); });
    };
    EXPECT_EQ(load(bytes), "(none)");
    EXPECT_EQ(loaded->GetPosition().x, 321.0f);
    EXPECT_EQ(loaded->GetPosition().y, 654.0f);
    EXPECT_FLOAT_EQ(loaded->GetFadeCurve()->GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(loaded->GetFrameTime(), 2.0f);
    // The item's chunk is the last 32 bytes: a header and five floats.
    bytes[bytes.size() - 32] ^= 0x01;
    EXPECT_EQ(load(bytes), "Wrong Chunk ID. Expected '43862', Receive: '43863'");
    loaded->Shutdown();
}

} // namespace
